#include "settingkey.h"

#include "browser/webaddress.h"
#include "inifile.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace
{

// A user name or password before the host ("user@", "user:pass@") tells nothing the portal needs,
// and can push the real host out of sight: "https://portal.example:…@other.host/".
bool holdsUserInfo(const QUrl& url)
{
    return url.authority().contains(u'@');
}

std::optional<QVariant> addressFrom(const QString& text)
{
    const QUrl url = WebAddress::fromText(text);
    if (url.isEmpty() || holdsUserInfo(url))
        return std::nullopt;
    return url;
}

std::optional<QVariant> optionalAddressFrom(const QString& text)
{
    // Blank text yields a present but empty QUrl, meaning "no address"; nullopt would report it as
    // wrong.
    if (text.trimmed().isEmpty())
        return QUrl();
    // Tolerant: push services take the notice in the address, where {title} and {text} stand.
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return WebAddress::isWebAddress(url) ? std::optional<QVariant>(url) : std::nullopt;
}

// The upper bound is inclusive and zero is not: with most at 1440, "1440" and "0.5" pass, "0" and
// "1440.5" do not. "nan" parses as a number but fails both comparisons.
std::optional<QVariant> minutesFrom(const QString& text, int most)
{
    bool isNumber = false;
    const double minutes = text.toDouble(&isNumber);
    if (isNumber && minutes > 0 && minutes <= most)
        return minutes;
    return std::nullopt;
}

std::optional<QVariant> wholeNumberFrom(const QString& text, int least, int most)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // toInt returns 0 on failure, so without isNumber, text such as "abc" or "3.5" would pass as 0
    // wherever least is 0.
    if (isNumber && number >= least && number <= most)
        return number;
    return std::nullopt;
}

std::optional<QVariant> switchFrom(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A line break would end the value in ombrix.conf, and no page text the program looks for holds
// one.
bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        return character.category() == QChar::Other_Control;
    });
}

std::optional<QVariant> textFrom(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Trimming comes first, so a line break at either end is dropped, while one inside, or a tab,
    // rejects the text.
    if (trimmed.isEmpty() || holdsControlCharacter(trimmed))
        return std::nullopt;
    return trimmed;
}

// The page engine decides what a selector finds, but a file or an import is read with no page at
// hand, and a wrong place must be refused there, with its key, not found out at the next
// sign-in: so the marks that can never stand where they do in a selector are looked for here.
// Quotes and brackets must close in their order, and a selector neither begins nor ends with a
// combinator or a comma, nor holds braces or semicolons outside a quote.
bool isSoundSelector(const QString& selector)
{
    static const QString combinators = QStringLiteral(">+~,");
    if (combinators.contains(selector.front()) || combinators.contains(selector.back()))
        return false;
    QString open;
    QChar quote;
    for (qsizetype i = 0; i < selector.size(); ++i) {
        const QChar mark = selector.at(i);
        if (mark == u'\\') {
            if (++i == selector.size())
                return false;
        } else if (!quote.isNull()) {
            if (mark == quote)
                quote = QChar();
        } else if (mark == u'"' || mark == u'\'') {
            quote = mark;
        } else if (mark == u'[') {
            if (open.endsWith(u'['))
                return false;
            open.append(mark);
        } else if (mark == u'(') {
            open.append(mark);
        } else if (mark == u']' || mark == u')') {
            if (open.isEmpty() || open.back() != (mark == u']' ? u'[' : u'('))
                return false;
            open.chop(1);
        } else if (mark == u'{' || mark == u'}' || mark == u';') {
            return false;
        }
    }
    return quote.isNull() && open.isEmpty();
}

// What a page's element may be given as, by the key's type: a plain word (an id, or the code box's
// name) or a CSS selector; a button or a lesson's control also as text:…; a lesson's control may
// be left empty, for the usual way of finding it.
struct PlaceForms {
    bool text = false;
    bool empty = false;
};

PlaceForms placeFormsOf(SettingKey::Type type)
{
    return {.text = type != SettingKey::Type::ElementPlace,
            .empty = type == SettingKey::Type::ControlPlace};
}

const QString& textPrefix()
{
    static const QString prefix = QStringLiteral("text:");
    return prefix;
}

std::optional<QVariant> elementPlaceFrom(const QString& text, PlaceForms forms)
{
    if (forms.empty && text.trimmed().isEmpty())
        return QString();
    const std::optional<QVariant> line = textFrom(text);
    if (!line)
        return std::nullopt;
    const QString place = line->toString();
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (plainWord.match(place).hasMatch())
        return line;
    if (place.startsWith(textPrefix())) {
        const bool hasText = place.size() > textPrefix().size();
        return forms.text && hasText ? line : std::nullopt;
    }
    return isSoundSelector(place) ? line : std::nullopt;
}

std::optional<QVariant> choiceFrom(const QString& text, const QList<SettingKey::Choice>& choices)
{
    for (const SettingKey::Choice& choice : choices) {
        if (text.compare(QLatin1String(choice.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(choice.name);
    }
    return std::nullopt;
}

QString placeWordsFor(const QString& text, PlaceForms forms)
{
    if (!textFrom(text))
        return text.trimmed().isEmpty() ? QStringLiteral("不能为空")
                                        : QStringLiteral("应为一行文字，不能含换行等控制字符");
    if (!forms.text)
        return text.trimmed().startsWith(textPrefix())
                   ? QStringLiteral("应为 id 或 CSS 选择器，text:文字 只用于按钮和课程的控件")
                   : QStringLiteral("应为 id 或 CSS 选择器，这不是有效的选择器");
    return QStringLiteral("应为 id、CSS 选择器或 text:文字，这不是有效的选择器");
}

QString addressWords()
{
    return QStringLiteral("应为以 http:// 或 https:// 开头、带主机名的网址");
}

} // namespace

std::optional<QVariant> SettingKey::valueFrom(const QString& text) const
{
    switch (type) {
    case Type::Address:
        return addressFrom(text);
    case Type::OptionalAddress:
        return optionalAddressFrom(text);
    case Type::Minutes:
        return minutesFrom(text, most);
    case Type::WholeNumber:
        return wholeNumberFrom(text, least, most);
    case Type::Switch:
        return switchFrom(text);
    case Type::Text:
        return textFrom(text);
    case Type::Choice:
        return choiceFrom(text, choices);
    case Type::ElementPlace:
    case Type::ButtonPlace:
    case Type::ControlPlace:
        return elementPlaceFrom(text, placeFormsOf(type));
    }
    return std::nullopt;
}

QString SettingKey::problemWith(const QString& text) const
{
    const QString words = wordsFor(text);
    return words.isEmpty() ? QString() : words + QStringLiteral("。");
}

QString SettingKey::fileProblemWith(const QString& text) const
{
    const QString words = wordsFor(text);
    if (words.isEmpty())
        return {};
    // Empty when the fallback is an empty address; whenRejected then supplies the ending, if there
    // is one. For a Minutes key with fallback 10.0 the message ends by naming 10.
    const QString fallbackText = textOf(fallback);
    QString instead;
    if (!fallbackText.isEmpty())
        instead = QStringLiteral("，已改用 %1").arg(fallbackText);
    else if (!whenRejected.isEmpty())
        instead = QStringLiteral("；") + whenRejected;
    const QString key = QLatin1String(name);
    if (isPrivate)
        return QStringLiteral("设置 %1 的值无效：%2%3。").arg(key, words, instead);
    // One arg call with all four strings fills the places in a single pass, so a "%1" inside the
    // user's text stays as typed.
    return QStringLiteral("设置 %1 的值“%2”无效：%3%4。").arg(key, text, words, instead);
}

QString SettingKey::textOf(const QVariant& value) const
{
    switch (type) {
    case Type::Address:
    case Type::OptionalAddress:
        return value.toUrl().toString();
    case Type::Minutes:
        return QString::number(value.toDouble());
    case Type::WholeNumber:
        return QString::number(value.toInt());
    case Type::Switch:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Text:
    case Type::Choice:
    case Type::ElementPlace:
    case Type::ButtonPlace:
    case Type::ControlPlace:
        return value.toString();
    }
    return {};
}

QByteArray SettingKey::fileTextOf(const QVariant& value) const
{
    const bool isAddress = type == Type::Address || type == Type::OptionalAddress;
    // Addresses are stored percent-encoded, unlike the more readable form textOf shows.
    return IniFile::quoted(isAddress ? value.toUrl().toString(QUrl::FullyEncoded) : textOf(value));
}

QString SettingKey::wordsFor(const QString& text) const
{
    if (valueFrom(text))
        return {};
    switch (type) {
    case Type::Address:
        if (text.trimmed().isEmpty())
            return QStringLiteral("请填写网址");
        if (holdsUserInfo(WebAddress::fromText(text)))
            return QStringLiteral("网址中不能含用户名或密码（主机名前的“…@”部分）");
        return addressWords();
    case Type::OptionalAddress:
        return addressWords() + QStringLiteral("，或留空");
    case Type::Minutes:
        return QStringLiteral("应为大于 0、不超过 %1 的分钟数，小数用小数点（例如 2.5）").arg(most);
    case Type::WholeNumber:
        return QStringLiteral("应为 %1 到 %2 的整数").arg(least).arg(most);
    case Type::Switch:
        return QStringLiteral("应为 true 或 false");
    case Type::Text:
        return text.trimmed().isEmpty() ? QStringLiteral("不能为空")
                                        : QStringLiteral("应为一行文字，不能含换行等控制字符");
    case Type::ElementPlace:
    case Type::ButtonPlace:
    case Type::ControlPlace:
        return placeWordsFor(text, placeFormsOf(type));
    case Type::Choice: {
        QStringList names;
        for (const Choice& choice : choices)
            names << QLatin1String(choice.name);
        return QStringLiteral("应为 %1 之一").arg(names.join(QStringLiteral("、")));
    }
    }
    return {};
}
