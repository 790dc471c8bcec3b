#include "demoportal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <csignal>
#include <cstdio>
#include <optional>

namespace
{

constexpr int defaultPort = 8917;

const QHash<QString, demo::Look> looksByName{{QStringLiteral("usual"), demo::Look::Usual},
                                             {QStringLiteral("other"), demo::Look::Other},
                                             {QStringLiteral("modern"), demo::Look::Modern}};

void print(FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stream);
    // Stdout is fully buffered when it goes to a pipe or a file; without the flush a reader there
    // would not see the addresses while the program runs.
    std::fflush(stream);
}

struct Settings {
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Port all hosts listen on (0 picks a free one)."),
                            QStringLiteral("N"), QString::number(defaultPort)};
    QCommandLineOption mainHost{QStringLiteral("main-host"),
                                QStringLiteral("Loopback address of the main host."),
                                QStringLiteral("ADDR"), demo::DemoPortal::Options().mainHost};
    QCommandLineOption loginHost{QStringLiteral("login-host"),
                                 QStringLiteral("Loopback address of the login host."),
                                 QStringLiteral("ADDR"), demo::DemoPortal::Options().loginHost};
    QCommandLineOption foreignHost{
        QStringLiteral("foreign-host"),
        QStringLiteral("Loopback address of the foreign host, a hostile site for tests."),
        QStringLiteral("ADDR"), demo::DemoPortal::Options().foreignHost};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("User name that signs in."),
                            QStringLiteral("NAME"), demo::DemoPortal::Options().userName};
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("Password that signs in."), QStringLiteral("TEXT"),
                                demo::DemoPortal::Options().password};
    QCommandLineOption sessionLifetime{
        QStringLiteral("session-lifetime"),
        QStringLiteral("Seconds a sign-in lasts before the portal signs it out (0: for ever)."),
        QStringLiteral("SECONDS"),
        QString::number(demo::DemoPortal::Options().sessionLifetimeSeconds)};
    QCommandLineOption loginNeedsCode{
        QStringLiteral("login-needs-code"),
        QStringLiteral(
            "The login page shows a new verification code at every load and checks it.")};
    QCommandLineOption look{
        QStringLiteral("look"),
        QStringLiteral("The portal's look: usual; other (other words and ids, lessons without "
                       "frames, the study link in the home page's second frame); or modern (a "
                       "login form of named boxes and a <button>, lessons turned by 上一页 and "
                       "下一页 above the chapter's frame)."),
        QStringLiteral("NAME"), QStringLiteral("usual")};
};

std::optional<demo::DemoPortal::Options> optionsFrom(const QCommandLineParser& parser,
                                                     const Settings& settings)
{
    demo::DemoPortal::Options options;
    bool portOk = false;
    options.port = parser.value(settings.port).toInt(&portOk);
    bool lifetimeOk = false;
    options.sessionLifetimeSeconds = parser.value(settings.sessionLifetime).toInt(&lifetimeOk);
    options.mainHost = parser.value(settings.mainHost);
    options.loginHost = parser.value(settings.loginHost);
    options.foreignHost = parser.value(settings.foreignHost);
    options.userName = parser.value(settings.user);
    options.password = parser.value(settings.password);
    // The program's lessons are for signed-in users, as on a real portal.
    options.lessonsNeedSignIn = true;
    options.loginNeedsCode = parser.isSet(settings.loginNeedsCode);
    options.look = looksByName.value(parser.value(settings.look));

    std::optional<QString> problem;
    if (!portOk || options.port < 0 || options.port > 65535)
        problem = QStringLiteral("--port %1 is not a port number (0 to 65535).")
                      .arg(parser.value(settings.port));
    else if (!lifetimeOk || options.sessionLifetimeSeconds < 0)
        problem = QStringLiteral("--session-lifetime %1 is not a number of seconds (0 or more).")
                      .arg(parser.value(settings.sessionLifetime));
    else if (!looksByName.contains(parser.value(settings.look)))
        problem = QStringLiteral("--look %1 is not a look (usual, other or modern).")
                      .arg(parser.value(settings.look));
    if (problem) {
        print(stderr, QStringLiteral("ombrix-demo-portal: ") + *problem);
        return std::nullopt;
    }
    return options;
}

// Call it after start() has succeeded: with --port 0 the real port is picked only when the hosts
// are bound.
void announce(const demo::DemoPortal& portal, const demo::DemoPortal::Options& options)
{
    const bool demoPassword = options.password == demo::DemoPortal::Options().password;
    print(stdout, QStringLiteral("ombrix-demo-portal: stand-in course portal on loopback"));
    print(stdout,
          QStringLiteral("  home page:  %1").arg(portal.mainUrl(QStringLiteral("/")).toString()));
    print(stdout, QStringLiteral("  login page: %1")
                      .arg(portal.loginUrl(QStringLiteral("/gxlogin.html")).toString()));
    // Both values go in through one arg call, which substitutes in a single pass, so a user name
    // containing "%2" is printed as typed.
    print(stdout,
          QStringLiteral("  sign in as: %1 / %2")
              .arg(options.userName,
                   demoPassword ? options.password : QStringLiteral("(the --password given)")));
    print(stdout, QStringLiteral("  notices to: %1 (listed at %2)")
                      .arg(portal.mainUrl(QStringLiteral("/notify")).toString(),
                           portal.mainUrl(QStringLiteral("/notify/list.html")).toString()));
    print(stdout, QStringLiteral("  outage:     curl -d '' '%1?seconds=40'")
                      .arg(portal.mainUrl(QStringLiteral("/control/outage")).toString()));
    // The printed quotes matter: unquoted, a shell would end the command at the first ampersand
    // and drop the status and times.
    print(stdout,
          QStringLiteral("  errors:     curl -d '' '%1?path=/lesson/chapter&status=502&times=3'")
              .arg(portal.mainUrl(QStringLiteral("/control/fail")).toString()));
    print(stdout, QStringLiteral("Stop with Ctrl+C."));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrix-demo-portal"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in course portal for the ombrix demo and tests: a main host, a "
                       "login host and a foreign host on one loopback port."));
    parser.addHelpOption();
    const Settings settings;
    parser.addOptions({settings.port, settings.mainHost, settings.loginHost, settings.foreignHost,
                       settings.user, settings.password, settings.sessionLifetime,
                       settings.loginNeedsCode, settings.look});
    // Handles --help and unknown options by itself, printing a message and ending the process.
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
    // A signal that comes during start-up stays pending until sigwait takes it, so an early Ctrl+C
    // still leads to the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    demo::DemoPortal portal(*options);
    if (!portal.start()) {
        print(stderr, QStringLiteral("ombrix-demo-portal: %1.").arg(portal.errorString()));
        return 1;
    }
    announce(portal, *options);

    int received = 0;
    // Waiting here instead of using a signal handler lets the code after it join threads and
    // print, which a handler must not do.
    sigwait(&stopSignals, &received);
    portal.stop();
    print(stdout, QStringLiteral("ombrix-demo-portal: stopped."));
    return 0;
}
