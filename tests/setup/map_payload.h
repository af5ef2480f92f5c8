#pragma once
// A payload in memory for the installer's tests: the list's lines with their
// bytes, the version last.
#include "setup/setup_install.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zel::setup::test {

class MapPayload : public Payload {
public:
    MapPayload(const std::vector<std::pair<QString, QByteArray>>& files, const QString& version = QStringLiteral("1.00.27"))
    {
        QByteArray list;
        for (const auto& [line, bytes] : files) {
            list += line.toUtf8() + "\r\n";
            resources.insert(ResourceNameOf(line), bytes);
        }
        list += version.toUtf8() + "\r\n";
        resources.insert(QStringLiteral("FILE_LST"), list);
    }
    std::optional<QByteArray> Read(const QString& name) const override
    {
        const auto it = resources.constFind(name.toUpper());
        if (it == resources.cend()) return std::nullopt;
        return *it;
    }
    QHash<QString, QByteArray> resources;
};

} // namespace zel::setup::test
