#pragma once

#include <QImage>
#include <QList>

// The fix run's row icons beyond the plain tick: a copy verified against its input, a file
// salvaged with losses, a file that failed. Written to ResultIco/ in this order.
enum class ResultIcon { Verified, Salvaged, Failed };

const QList<ResultIcon>& resultIconList();

// Drawn on a 16-unit grid, scaled to size.
QImage resultIcon(ResultIcon icon, int size);
