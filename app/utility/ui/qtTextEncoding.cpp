/*
 * Converts between QString and the program's two byte encodings: Latin-1, one byte per character,
 * for instrument text, and the file system's name encoding through QFile for paths.
 */
#include "app/utility/ui/qtTextEncoding.h"

#include <QByteArray>
#include <QFile>

namespace kv {

QString instrumentText(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string instrumentBytes(const QString &text) {
  return text.toLatin1().toStdString();
}

QString fileNameText(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string fileNameBytes(const QString &text) {
  return QFile::encodeName(text).toStdString();
}

} // namespace kv
