#pragma once

#include <QImage>
#include <QString>

// The splash picture of each edition's short name: its product title beside a drawn emblem.
inline constexpr int SplashWidth = 480;
inline constexpr int SplashHeight = 280;

enum class SplashStyle { Disc, Film };

struct SplashBrand {
    QString shortName;
    QString brandName;
    QString productTitle;
    QString companyName;
    SplashStyle style;
};

QImage splashPicture(const SplashBrand& brand);
