#pragma once

#include <QMetaEnum>
#include <QString>
#include <optional>

// The names a kept file gives the values of an enumeration declared with Q_ENUM: its keys in lower
// case, words joined by a hyphen (PlanLessonOpened is kept as "plan-lesson-opened"). A value is
// read back from exactly that name, so a renamed key would show as a changed file format: keys
// are only ever added.
namespace StoredNames
{

QString nameOf(const QMetaEnum& enumeration, int value);
// The value named so; nullopt for a name the enumeration does not have.
std::optional<int> valueNamed(const QMetaEnum& enumeration, const QString& name);

template <typename Enum> QString nameOf(Enum value)
{
    return nameOf(QMetaEnum::fromType<Enum>(), int(value));
}

template <typename Enum> std::optional<Enum> valueNamed(const QString& name)
{
    const std::optional<int> value = valueNamed(QMetaEnum::fromType<Enum>(), name);
    return value ? std::optional<Enum>(Enum(*value)) : std::nullopt;
}

} // namespace StoredNames
