/*
 * Writes the folder list as compact JSON holding a version and a "folders" array of strings. Reads
 * paths back from any JSON object with such an array; a text that is not a JSON object gives no
 * folders.
 */
#include "folder_list_setting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace settings {
namespace {

constexpr int kVersion = 1;

}  // namespace

std::string EncodeFolderList(const std::vector<std::string>& folders) {
  QJsonArray list;
  for (const std::string& folder : folders) list.append(QString::fromStdString(folder));
  QJsonObject stored{{"version", kVersion}, {"folders", list}};
  return QJsonDocument(stored).toJson(QJsonDocument::Compact).toStdString();
}

std::vector<std::string> DecodeFolderList(const std::string& text) {
  std::vector<std::string> folders;
  QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
  if (!document.isObject()) return folders;
  for (const QJsonValue& entry : document.object().value("folders").toArray()) {
    // A plain string or an object's "path" string gives the path. Any other entry reads as empty
    // text and is skipped, as is an empty string.
    QString path = entry.isObject() ? entry.toObject().value("path").toString() : entry.toString();
    if (!path.isEmpty()) folders.push_back(path.toStdString());
  }
  return folders;
}

}  // namespace settings
