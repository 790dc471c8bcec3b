#pragma once

#include <QCommandLineParser>
#include <QHash>
#include <limits>
#include <optional>

// A benchmark's command line: --help, options that each take a whole number above zero and options
// that take a text, empty unless given. The parser is not left to end the program itself, so the
// temporary home is always removed.
class BenchCommandLine
{
public:
    explicit BenchCommandLine(const QString& description);

    void addNumber(const QString& name, const QString& description, int defaultValue,
                   int maximum = std::numeric_limits<int>::max());
    void addText(const QString& name, const QString& valueName, const QString& description);
    // The code to end the program with at once, after the help or a wrong argument.
    std::optional<int> parse(const QStringList& arguments);
    int number(const QString& name) const { return m_numbers.value(name); }
    QString text(const QString& name) const { return m_parser.value(name); }

private:
    struct NumberOption {
        QCommandLineOption option;
        int maximum;
    };

    bool readNumber(const NumberOption& number);

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QList<NumberOption> m_options;
    QHash<QString, int> m_numbers;
};
