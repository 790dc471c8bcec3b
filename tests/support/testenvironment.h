#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// How long any test waits for a page, a click or a signal before it gives up. Generous: the
// engine on a loaded two-core machine can take many seconds for what is usually quick.
inline constexpr int waitTimeoutMs = 30000;

// Gives a test process a home of its own before Qt starts: settings, remembered credentials and
// browsing data all land in a temporary folder, and the engine runs headless.
class TestEnvironment
{
public:
    TestEnvironment();
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};

#define OMBRIX_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TestEnvironment environment;                                                               \
        QApplication app(argc, argv);                                                              \
        app.setApplicationName(QStringLiteral("ombrix"));                                          \
        TestClass testObject;                                                                      \
        return QTest::qExec(&testObject, argc, argv);                                              \
    }
