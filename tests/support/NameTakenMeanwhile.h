#pragma once
#include "core/util/FreeFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

// Another desk or program takes a name at the very moment a file of this program is to take it:
// at the first step of placing a file under a name that `wanted` accepts (any name when none is
// given), a file with `content` is made there. The program's step runs right after.
class NameTakenMeanwhile {
public:
    explicit NameTakenMeanwhile(QByteArray content, std::function<bool(const QString&)> wanted = {})
    {
        FreeFile::Testing::SetHook([this, content = std::move(content), wanted = std::move(wanted)](const char* step, const QString& path) {
            if (m_taken || qstrcmp(step, "placing") != 0 || (wanted && !wanted(path)))
                return;
            QFile other(path);
            m_taken = other.open(QIODevice::WriteOnly | QIODevice::NewOnly) && other.write(content) == content.size();
        });
    }
    ~NameTakenMeanwhile() { FreeFile::Testing::SetHook({}); }
    NameTakenMeanwhile(const NameTakenMeanwhile&) = delete;
    NameTakenMeanwhile& operator=(const NameTakenMeanwhile&) = delete;

    // Whether the other file was made.
    bool Taken() const { return m_taken; }

private:
    bool m_taken = false;
};
