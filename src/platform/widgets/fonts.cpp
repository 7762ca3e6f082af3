#include "platform/widgets/fonts.h"

#include <QFontMetricsF>
#include <cmath>

namespace platform {

QFont MakeFont(const QString& family, int height, bool bold) {
    QFont font(family);
    font.setBold(bold);
    if (height == 0) return font;
    const int wanted = std::abs(height);
    // Qt's pixel size is the em height: the character height without internal
    // leading. A cell height (ascent + descent) has to be converted through
    // the face's own metrics.
    font.setPixelSize(wanted);
    if (height > 0) {
        const QFontMetricsF metrics(font);
        const qreal cell = metrics.ascent() + metrics.descent();
        if (cell > 0) font.setPixelSize(qMax(1, int(std::lround(wanted * wanted / cell))));
    }
    return font;
}

} // namespace platform
