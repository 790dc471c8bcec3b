#include "desktopsecretstore.h"

#include <QFileInfo>
#include <QtGlobal>
#include <libsecret/secret.h>
#include <memory>
#include <utility>

namespace
{

constexpr const char* applicationAttribute = "application";
constexpr const char* accountAttribute = "account";
constexpr const char* applicationName = "ombrix";

SecretSchema schemaOf(const char* name, const char* secondAttribute)
{
    SecretSchema schema{};
    schema.name = name;
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {applicationAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    if (secondAttribute)
        schema.attributes[1] = {secondAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// An account's entry has a schema of its own: a search finds every entry that holds the
// attributes it asks for, so under one schema the search for the entry without an account would
// find the accounts' entries too.
const SecretSchema* schemaFor(const QByteArray& account)
{
    static const SecretSchema withoutAccount = schemaOf("org.ombrix.PasswordKey", nullptr);
    static const SecretSchema perAccount =
        schemaOf("org.ombrix.AccountPasswordKey", accountAttribute);
    return account.isEmpty() ? &withoutAccount : &perAccount;
}

using AttributeTable = std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)>;

// The table points into `account`, which must outlive it.
AttributeTable attributesFor(const QByteArray& account)
{
    AttributeTable table(g_hash_table_new(g_str_hash, g_str_equal), &g_hash_table_unref);
    g_hash_table_insert(table.get(), const_cast<char*>(applicationAttribute),
                        const_cast<char*>(applicationName));
    if (!account.isEmpty()) {
        g_hash_table_insert(table.get(), const_cast<char*>(accountAttribute),
                            const_cast<char*>(account.constData()));
    }
    return table;
}

// Only a bus that is already there is asked: without one libsecret would fall back to
// autolaunching a bus of its own. A connection of its own tells a bus that is gone (an address
// left over from an ended session) from a secret store that does not answer.
bool sessionBusAnswers()
{
    const QString userBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(userBus)))
        return false;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return false;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus)
        return false;
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return true;
}

// A bus on which no secret store runs, nor can be started, has no store to ask.
bool meansNoSecretStore(const GError* error)
{
    return error->domain == G_DBUS_ERROR && (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
                                             error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

} // namespace

DesktopSecretStore::DesktopSecretStore(QString account) : m_account(std::move(account)) {}

SecretStore::Lookup DesktopSecretStore::lookup() const
{
    using Outcome = Lookup::Outcome;
    if (!sessionBusAnswers())
        return {Outcome::NotFound, {}};
    const QByteArray account = m_account.toUtf8();
    GError* error = nullptr;
    gchar* entry = secret_password_lookupv_sync(schemaFor(account), attributesFor(account).get(),
                                                nullptr, &error);
    if (error) {
        const Outcome outcome = meansNoSecretStore(error) ? Outcome::NotFound : Outcome::Failed;
        g_error_free(error);
        return {outcome, {}};
    }
    if (!entry)
        return {Outcome::NotFound, {}};
    const QByteArray found(entry);
    secret_password_free(entry);
    return {Outcome::Found, found};
}

bool DesktopSecretStore::store(const QByteArray& entry) const
{
    if (!sessionBusAnswers())
        return false;
    const QByteArray account = m_account.toUtf8();
    const QByteArray label = account.isEmpty() ? QByteArray("ombrix password key")
                                               : "ombrix password key for " + account;
    GError* error = nullptr;
    const bool stored = secret_password_storev_sync(
        schemaFor(account), attributesFor(account).get(), SECRET_COLLECTION_DEFAULT,
        label.constData(), entry.constData(), nullptr, &error);
    g_clear_error(&error);
    return stored;
}
