// The program's two byte encodings at the Qt boundary, each in one place.
//
// Instrument text is single bytes in Latin-1: what goes to and comes from the
// instrument, the settings boxes and lists whose text is sent or stored, its
// messages, error log and version texts, and the cadence names and scripts
// that travel in the same files.
//
// File names are bytes as the file system encodes them (QFile::encodeName and
// decodeName: UTF-8 on Linux). Texts built around a file name, such as the
// window's caption and the messages about a file, use the same encoding, so
// a name shows as it was written.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kv {

QString instrumentText(std::string_view bytes);
// Characters outside Latin-1 become "?".
std::string instrumentBytes(const QString &text);

QString fileNameText(std::string_view bytes);
std::string fileNameBytes(const QString &text);

} // namespace kv
