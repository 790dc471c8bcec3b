#pragma once

#include "portalsettings.h"

#include <QObject>
#include <utility>

// The settings the program runs with, as one object: a change is made here once, and every part
// that follows the settings takes it from the one signal, with what it replaced to compare.
class SettingsStore : public QObject
{
    Q_OBJECT

public:
    explicit SettingsStore(const PortalSettings& settings, QObject* parent = nullptr);

    const PortalSettings& settings() const { return m_settings; }
    void set(const PortalSettings& settings);

signals:
    void changed(const PortalSettings& settings, const PortalSettings& previous);

private:
    PortalSettings m_settings;
};
