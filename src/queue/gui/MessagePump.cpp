/*
 * Serves pending Qt events and restarts the interval clock from that moment.
 */
#include "queue/gui/MessagePump.h"

#include <QCoreApplication>

void TMessagePump::Serve() {
    QCoreApplication::processEvents();
    m_sinceLast.start();
}
