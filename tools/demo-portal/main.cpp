#include "demoportal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <csignal>
#include <cstdio>
#include <optional>

namespace
{

constexpr int defaultPort = 8917;

void print(FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stream);
    std::fflush(stream);
}

struct Settings {
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Port both hosts listen on (0 picks a free one)."),
                            QStringLiteral("N"), QString::number(defaultPort)};
    QCommandLineOption mainHost{QStringLiteral("main-host"),
                                QStringLiteral("Loopback address of the main host."),
                                QStringLiteral("ADDR"), demo::DemoPortal::Options().mainHost};
    QCommandLineOption loginHost{QStringLiteral("login-host"),
                                 QStringLiteral("Loopback address of the login host."),
                                 QStringLiteral("ADDR"), demo::DemoPortal::Options().loginHost};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("User name that signs in."),
                            QStringLiteral("NAME"), demo::DemoPortal::Options().userName};
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("Password that signs in."), QStringLiteral("TEXT"),
                                demo::DemoPortal::Options().password};
};

// This server answers anyone who can reach it and knows no real secret: loopback only.
std::optional<QString> addressProblem(const QString& option, const QString& address)
{
    if (!QHostAddress(address).isLoopback())
        return QStringLiteral("--%1 %2 is not a loopback address; this test server only listens "
                              "on loopback (127.0.0.0/8 or ::1).")
            .arg(option, address);
    return std::nullopt;
}

std::optional<demo::DemoPortal::Options> optionsFrom(const QCommandLineParser& parser,
                                                     const Settings& settings)
{
    demo::DemoPortal::Options options;
    bool portOk = false;
    options.port = parser.value(settings.port).toInt(&portOk);
    options.mainHost = parser.value(settings.mainHost);
    options.loginHost = parser.value(settings.loginHost);
    options.userName = parser.value(settings.user);
    options.password = parser.value(settings.password);

    std::optional<QString> problem;
    if (!portOk || options.port < 0 || options.port > 65535)
        problem = QStringLiteral("--port %1 is not a port number (0 to 65535).")
                      .arg(parser.value(settings.port));
    else if (!(problem = addressProblem(QStringLiteral("main-host"), options.mainHost)) &&
             !(problem = addressProblem(QStringLiteral("login-host"), options.loginHost)) &&
             QHostAddress(options.mainHost) == QHostAddress(options.loginHost))
        problem = QStringLiteral("--main-host and --login-host must be two different addresses.");
    if (problem) {
        print(stderr, QStringLiteral("ombrix-demo-portal: ") + *problem);
        return std::nullopt;
    }
    return options;
}

void announce(const demo::DemoPortal& portal, const demo::DemoPortal::Options& options)
{
    const bool demoPassword = options.password == demo::DemoPortal::Options().password;
    print(stdout, QStringLiteral("ombrix-demo-portal: stand-in course portal on loopback"));
    print(stdout,
          QStringLiteral("  home page:  %1").arg(portal.mainUrl(QStringLiteral("/")).toString()));
    print(stdout, QStringLiteral("  login page: %1")
                      .arg(portal.loginUrl(QStringLiteral("/gxlogin.html")).toString()));
    print(stdout,
          QStringLiteral("  sign in as: %1 / %2")
              .arg(options.userName,
                   demoPassword ? options.password : QStringLiteral("(the --password given)")));
    print(stdout, QStringLiteral("Stop with Ctrl+C."));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrix-demo-portal"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in course portal for the ombrix demo and tests: a main host and a "
                       "login host on one loopback port."));
    parser.addHelpOption();
    const Settings settings;
    parser.addOptions(
        {settings.port, settings.mainHost, settings.loginHost, settings.user, settings.password});
    parser.process(app);

    const std::optional<demo::DemoPortal::Options> options = optionsFrom(parser, settings);
    if (!options)
        return 2;

    // Blocked before the server threads start, so that they inherit the mask and only sigwait
    // below sees the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    demo::DemoPortal portal(*options);
    if (!portal.start()) {
        print(stderr, QStringLiteral("ombrix-demo-portal: cannot listen on port %1 of %2 and %3 "
                                     "(in use?).")
                          .arg(options->port)
                          .arg(options->mainHost, options->loginHost));
        return 1;
    }
    announce(portal, *options);

    int received = 0;
    sigwait(&stopSignals, &received);
    portal.stop();
    print(stdout, QStringLiteral("ombrix-demo-portal: stopped."));
    return 0;
}
