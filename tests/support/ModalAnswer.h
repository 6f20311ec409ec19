#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the next modal window: once one is up, hands it to answer, which must close it.
// Made before the modal call, which then returns as soon as answer has run. A modal window
// still up after that (the answer left it open, or it raised a warning of its own) is
// closed and listed in Unexpected(), so the test fails instead of hanging.
class ModalAnswer final {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            if (!m_answered) {
                m_answered = true;
                m_answer(modal);
                return;
            }
            const auto* box = qobject_cast<QMessageBox*>(modal);
            m_unexpected.append(modal->windowTitle() + (box ? ": " + box->text() : QString()));
            modal->close();
        });
        m_timer.start(10);
    }
    Q_DISABLE_COPY_MOVE(ModalAnswer)

    bool Answered() const { return m_answered; }
    const QStringList& Unexpected() const { return m_unexpected; }

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
    QStringList m_unexpected;
};
