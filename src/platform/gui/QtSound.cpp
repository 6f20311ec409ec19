#include "platform/gui/QtSound.h"

#include "platform/BytePaths.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtSound::QtSound() = default;

QtSound::~QtSound() = default;

void QtSound::PlayAsync(const std::string& fileName) {
    const QString path = Resolve(fileName);
    if (path.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!m_effect) {
        // Made on first use, so a program that never plays sets up no audio.
        m_effect = std::make_unique<QSoundEffect>();
        // A file that exists but cannot be decoded beeps too, once loading has failed.
        QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this] {
            if (m_effect->status() == QSoundEffect::Error) {
                QApplication::beep();
            }
        });
    }
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
}

QString QtSound::Resolve(const std::string& fileName) {
    const QFileInfo file(TextOfBytes(fileName));
    if (!file.isFile()) {
        return {};
    }
    return file.absoluteFilePath();
}
