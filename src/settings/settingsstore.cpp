#include "settingsstore.h"

SettingsStore::SettingsStore(const PortalSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
}

void SettingsStore::set(const PortalSettings& settings)
{
    const PortalSettings previous = std::exchange(m_settings, settings);
    emit changed(m_settings, previous);
}
