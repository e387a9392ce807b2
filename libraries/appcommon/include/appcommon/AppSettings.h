#pragma once
// The settings store both programs share: INI format in the user scope, organisation
// "Quintavo", application "Vyr". Each user of the store opens its own object.
#include <QSettings>

#include <memory>

namespace AppSettings {

// Any thread; the object is used on the calling thread.
std::unique_ptr<QSettings> Open();

}  // namespace AppSettings
