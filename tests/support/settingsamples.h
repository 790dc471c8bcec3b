#pragma once

#include "settings/settingkey.h"

#include <QString>

// A text that a key of the settings table takes, standing for a value other than its default, and
// one that it refuses; chosen by the key's type, so that every key of the table has them.
struct SettingSamples {
    QString right;
    QString wrong;
};

inline SettingSamples samplesFor(const SettingKey& key)
{
    using Type = SettingKey::Type;
    switch (key.type) {
    case Type::Address:
        return {QStringLiteral("https://portal.example.edu/in?a=1,2;b#c"),
                QStringLiteral("ftp://portal.example.edu/")};
    case Type::OptionalAddress:
        return {QStringLiteral("https://push.example/secret-1/{title}?text={text}&a=1;2"),
                QStringLiteral("ftp://push.example/secret-1")};
    case Type::Minutes:
        return {QString::number(key.most), QString::number(key.most) + QStringLiteral(".5")};
    case Type::WholeNumber:
        return {QString::number(key.most), QString::number(key.most + 1)};
    case Type::Switch:
        return {key.fallback.toBool() ? QStringLiteral("false") : QStringLiteral("TRUE"),
                QStringLiteral("yes")};
    case Type::Text:
        return {QStringLiteral("下一节, 第二段;#\"注\"\\"), QString()};
    case Type::ElementPlace:
        return {QStringLiteral("form.login > [name=\"a,b;#\"]"), QStringLiteral("text:登录")};
    case Type::ButtonPlace:
    case Type::ControlPlace:
        return {QStringLiteral("text:下 一 页"), QStringLiteral("input[name=a")};
    case Type::Choice:
        return {QString::fromLatin1(key.choices.last().name).toUpper(),
                QStringLiteral("hibernate")};
    }
    return {};
}
