// Writing a file all or nothing: written beside the target and renamed into place, so
// that a failure leaves no partial file.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

// Lets `write` write the contents; returns "" when the file is in place, or the reason.
QString SaveFileWhole(const QString& path, const std::function<bool(QIODevice& file)>& write);
