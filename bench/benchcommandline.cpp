#include "benchcommandline.h"

#include <cstdio>

BenchCommandLine::BenchCommandLine(const QString& description) : m_help(m_parser.addHelpOption())
{
    m_parser.setApplicationDescription(description);
}

void BenchCommandLine::addNumber(const QString& name, const QString& description, int defaultValue,
                                 int maximum)
{
    const QCommandLineOption option(
        name, QStringLiteral("%1 (default %2).").arg(description).arg(defaultValue),
        QStringLiteral("N"), QString::number(defaultValue));
    m_parser.addOption(option);
    m_options.append({option, maximum});
}

void BenchCommandLine::addText(const QString& name, const QString& valueName,
                               const QString& description)
{
    m_parser.addOption(QCommandLineOption(name, description, valueName));
}

std::optional<int> BenchCommandLine::parse(const QStringList& arguments)
{
    if (!m_parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(m_parser.errorText()));
        return 2;
    }
    if (m_parser.isSet(m_help)) {
        std::printf("%s", qPrintable(m_parser.helpText()));
        return 0;
    }
    for (const NumberOption& number : std::as_const(m_options)) {
        if (!readNumber(number))
            return 2;
    }
    return std::nullopt;
}

bool BenchCommandLine::readNumber(const NumberOption& number)
{
    const QString name = number.option.names().constFirst();
    bool valid = false;
    // An option left out yields its default here, so defaults pass the same check: with a maximum
    // of 979, a default of 500 is accepted and 980 is refused.
    const int value = m_parser.value(number.option).toInt(&valid);
    if (!valid || value <= 0 || value > number.maximum) {
        const QString bound = number.maximum == std::numeric_limits<int>::max()
                                  ? QStringLiteral("above zero")
                                  : QStringLiteral("from 1 to %1").arg(number.maximum);
        std::fprintf(stderr, "--%s needs a whole number %s\n", qPrintable(name), qPrintable(bound));
        return false;
    }
    m_numbers.insert(name, value);
    return true;
}
