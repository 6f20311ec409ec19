#pragma once

#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "repair/FileRepair.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

// A folder of its own for each test, the content check with the program's picture decoders,
// and the repair of one file with the strategies a test names.
class RepairFixture : public ::testing::Test {
protected:
    RepairFixture() : m_pictures(m_jpeg), m_check(m_pictures) {}

    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    TCheckResult Check(const std::string& path);
    // Repairs name in the folder into "[Repaired]" + name beside it, given the references.
    TRepairOutcome Repair(const std::string& name,
                          std::vector<std::unique_ptr<TRepairStrategy>> strategies,
                          const TRepairReferences& references = {});
    // With every strategy the program has.
    TRepairOutcome Repair(const std::string& name, const TRepairReferences& references = {});

    static void Write(const std::string& path, std::string_view bytes);
    static bool Exists(const std::string& path);

private:
    QTemporaryDir m_dir;
    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures;
    TContentCheck m_check;
};
