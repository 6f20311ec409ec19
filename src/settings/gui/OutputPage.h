#pragma once

#include "settings/OutputOptions.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Preferences dialog's page of the output options: create copies or not, and where. Below
// the folder group, two check boxes turn on the run's additions: verified copies and salvage.
// With "没有创建文件" chosen the folder group and both boxes are disabled: they concern copies.
class TOutputPage final : public QWidget {
    Q_OBJECT

public:
    explicit TOutputPage(QWidget* parent = nullptr);

    // A value that no button stands for leaves that pair of buttons as it is.
    void TransferIn(const TOutputOptions& options);
    // With neither button of a pair checked, that field keeps its value.
    void TransferOut(TOutputOptions& options) const;

    QLineEdit* EditOutputDirectory() const { return m_editOutputDirectory; }
    // The folder field as a path. The field shows a name that is not UTF-8 with replacement
    // marks; while its text is what was last set, the path is the bytes set.
    std::string OutputDirectory() const;
    void SetOutputDirectory(const std::string& folder);
    QPushButton* DirectoryBrowse() const { return m_directoryBrowse; }

private:
    Q_DISABLE_COPY_MOVE(TOutputPage)

    void EnableCopyOptions();

    QRadioButton* m_noCreateFile;
    QRadioButton* m_createFile;
    QRadioButton* m_outputDirOption1;
    QRadioButton* m_outputDirOption2;
    QGroupBox* m_folders;
    QLineEdit* m_editOutputDirectory;
    QPushButton* m_directoryBrowse;
    QCheckBox* m_verifyCopies;
    QCheckBox* m_salvageReads;
    QCheckBox* m_continueAfterFailure;
    std::string m_outputDirectory;
};
