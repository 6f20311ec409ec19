#pragma once

#include <functional>

class QObject;

// A copy that passes the process's file-size limit must fail with "Disk full" instead of
// ending the program, so the limit's signal is ignored and the write reports EFBIG.
void IgnoreFileSizeSignal();

// SIGTERM and SIGINT (a desktop logout, `kill`, Ctrl+C in a terminal) call onSignal from the
// event loop instead of ending the process on the spot, so the program can run its close
// sequence. The notifier lives as long as owner.
void RouteTerminationSignals(QObject& owner, std::function<void()> onSignal);
