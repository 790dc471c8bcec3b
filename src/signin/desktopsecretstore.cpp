#include "desktopsecretstore.h"

#include <QFileInfo>
#include <QtGlobal>
#include <libsecret/secret.h>

namespace
{

constexpr const char* applicationAttribute = "application";
constexpr const char* applicationName = "ombrix";

const SecretSchema* schema()
{
    static const SecretSchema keySchema = {
        "org.ombrix.PasswordKey",
        SECRET_SCHEMA_NONE,
        {{applicationAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &keySchema;
}

} // namespace

bool DesktopSecretStore::reachable()
{
    const QString userBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
           (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QFileInfo::exists(userBus));
}

std::optional<QByteArray> DesktopSecretStore::lookup()
{
    GError* error = nullptr;
    gchar* entry = secret_password_lookup_sync(schema(), nullptr, &error, applicationAttribute,
                                               applicationName, nullptr);
    g_clear_error(&error);
    if (!entry)
        return std::nullopt;
    const QByteArray result(entry);
    secret_password_free(entry);
    return result;
}

bool DesktopSecretStore::store(const QByteArray& entry)
{
    GError* error = nullptr;
    const bool stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, "ombrix password key", entry.constData(), nullptr,
        &error, applicationAttribute, applicationName, nullptr);
    g_clear_error(&error);
    return stored;
}
