#pragma once

#include "platform/SkinEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

// Skins windows by setting the skin's style sheet on each attached window; the widgets inside a
// window, and the dialogs made as its children, follow it. Switching off clears the sheets.
class QtSkinEngine final : public QObject, public SkinEngine {
    Q_OBJECT

public:
    QtSkinEngine();
    ~QtSkinEngine() override;
    Q_DISABLE_COPY_MOVE(QtSkinEngine)

    void Configure(const SkinEngineSettings& settings) override { m_settings = settings; }
    void SetSkinFile(const std::string& path) override;
    std::string SkinFile() const override { return m_skinFile; }
    bool Active() const override { return m_active; }
    void SetActive(bool active) override;
    void Refresh() override;

    // Whether the window is attached: it shows the skin while the engine is active.
    bool IsAttached(const QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsDisabled(const QWidget* window) const;
    void Attach(QWidget* window);
    void Paint(QWidget* window) const;
    void PaintAll();

    SkinEngineSettings m_settings;
    std::string m_skinFile;
    QString m_styleSheet;
    bool m_active = false;
    std::vector<QPointer<QWidget>> m_windows;
};
