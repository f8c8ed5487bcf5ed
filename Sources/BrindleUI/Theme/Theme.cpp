/*
 * Builds the fonts, labels, application icon and colour sets that the views draw with. `font` and
 * `scriptFont` ask for named families with a fallback list, while `systemFont` starts from the
 * application's own font. The Settings, Guide and NodeScore namespaces each return fixed colours,
 * and Settings and NodeScore also assemble theirs into a QPalette for a window to take. No
 * function keeps state: each call builds a new value, and `makeLabel` hands the caller a new
 * widget.
 */
#include "BrindleUI/Theme/Theme.h"

#include <QApplication>
#include <QLabel>

namespace Theme {

// Families are tried in order, so the second covers characters the first lacks. The size is
// rounded to whole pixels, 12.6 becoming 13, and hinting is turned off so glyph outlines are not
// snapped to the pixel grid.
QFont font(qreal size, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Only size and weight change; the family and every other property follow the application font.
QFont systemFont(qreal size, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

QFont scriptFont(qreal size) {
    QFont font;
    // Z003 is the URW Chancery face that most distributions install with Ghostscript.
    font.setFamilies({QStringLiteral("Snell Roundhand"), QStringLiteral("Z003"), QStringLiteral("URW Chancery L"),
                      QStringLiteral("Noto Serif")});
    // Italic is asked for explicitly, so a fallback family with no cursive design still slants.
    font.setStyle(QFont::StyleItalic);
    font.setPixelSize(qRound(size));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The label has no parent, so the caller owns it until it is added to a layout or given a parent.
// Its colour goes through the WindowText palette role rather than a style sheet.
QLabel *makeLabel(const QString &text, qreal size, const QColor &color, QFont::Weight weight) {
    auto *label = new QLabel(text);
    label->setFont(font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QPixmap applicationIcon(int size) {
    // Loaded from the Qt resource system; when the resource is missing, an empty pixmap is
    // returned. Otherwise the icon is scaled to fit within twice `size` on each side, keeping its
    // aspect ratio: size 32 fits it within 64×64.
    QPixmap icon(QStringLiteral(":/brindle/varnel-icon.png"));
    if (icon.isNull()) return QPixmap();
    return icon.scaled(size * 2, size * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace Settings {

QColor windowBackground() { return QColor(0xEC, 0xEC, 0xEC); }
QColor controlBackground() { return QColor(0xFF, 0xFF, 0xFF); }
QColor separator() { return QColor(0xDA, 0xDA, 0xDA); }
QColor label() { return QColor(0x26, 0x26, 0x26); }
QColor secondaryLabel() { return QColor(0x80, 0x80, 0x80); }
QColor accent() { return QColor(0x23, 0x8C, 0xFF); }
QColor selection() { return QColor(0xD5, 0xD5, 0xD8); }
// darker(160) divides the accent's brightness by 1.6.
QColor focusRing() { return accent().darker(160); }
QColor warning() { return QColor(0xE6, 0x7E, 0x00); }

QPalette palette() {
    QPalette palette;
    palette.setColor(QPalette::Window, windowBackground());
    palette.setColor(QPalette::Base, controlBackground());
    palette.setColor(QPalette::AlternateBase, windowBackground());
    palette.setColor(QPalette::Button, controlBackground());
    palette.setColor(QPalette::WindowText, label());
    palette.setColor(QPalette::Text, label());
    palette.setColor(QPalette::ButtonText, label());
    palette.setColor(QPalette::PlaceholderText, secondaryLabel());
    palette.setColor(QPalette::Highlight, selection());
    palette.setColor(QPalette::HighlightedText, label());
    palette.setColor(QPalette::Mid, separator());
    palette.setColor(QPalette::Light, controlBackground());
    palette.setColor(QPalette::Dark, separator().darker(130));
    // These three come after the calls above, which set a role in every colour group; in the other
    // order those calls would overwrite the disabled colours.
    palette.setColor(QPalette::Disabled, QPalette::Text, secondaryLabel());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, secondaryLabel());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryLabel());
    return palette;
}

} // namespace Settings

namespace Guide {

QColor windowBackground() { return QColor::fromRgbF(0.043f, 0.055f, 0.086f); }
QColor background() { return QColor::fromRgbF(0.052f, 0.066f, 0.100f); }
QColor card() { return QColor::fromRgbF(0.089f, 0.108f, 0.151f); }
QColor border() { return QColor::fromRgbF(0.174f, 0.210f, 0.280f); }
QColor text() { return QColor::fromRgbF(0.946f, 0.958f, 0.982f); }
QColor muted() { return QColor::fromRgbF(0.595f, 0.663f, 0.777f); }
QColor quiet() { return QColor::fromRgbF(0.438f, 0.523f, 0.663f); }
QColor green() { return QColor::fromRgbF(0.380f, 0.704f, 0.573f); }
QColor amber() { return QColor::fromRgbF(0.807f, 0.648f, 0.403f); }
QColor smallButtonFill() { return QColor::fromRgbF(0.157f, 0.184f, 0.236f); }
QColor scrollAreaFill() { return QColor::fromRgbF(0.036f, 0.05f, 0.078f); }
QColor switchTint() { return QColor::fromRgbF(0.41f, 0.66f, 0.98f); }
// The focus ring shares the switch tint, so changing one changes the other.
QColor focusRing() { return switchTint(); }

} // namespace Guide

namespace NodeScore {

QColor background() { return QColor::fromRgbF(0.13f, 0.13f, 0.13f); }
QColor foreground() { return QColor::fromRgbF(0.93f, 0.93f, 0.93f); }
QColor secondary() { return QColor::fromRgbF(0.93f, 0.93f, 0.93f, 0.55f); }
QColor divider() { return QColor(255, 255, 255, 38); }
QColor blue() { return QColor(10, 132, 255); }
QColor orange() { return QColor(255, 159, 10); }
QColor green() { return QColor(48, 209, 88); }
// The blue at 23 % alpha, so whatever lies under a highlight still shows through.
QColor highlight() {
    QColor color = blue();
    color.setAlphaF(0.23f);
    return color;
}

QPalette palette() {
    QPalette palette;
    const QColor text = foreground();
    const QColor muted = secondary();
    // Active and Inactive get the same colours, so a window keeps its look when it loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, QColor(48, 48, 48));
        palette.setColor(group, QPalette::AlternateBase, QColor(40, 40, 40));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, QColor(58, 58, 60));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, blue());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, muted);
        palette.setColor(group, QPalette::ToolTipBase, QColor(48, 48, 48));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Light, QColor(80, 80, 80));
        palette.setColor(group, QPalette::Midlight, QColor(66, 66, 66));
        palette.setColor(group, QPalette::Mid, QColor(44, 44, 44));
        palette.setColor(group, QPalette::Dark, QColor(24, 24, 24));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // The disabled group overrides only the roles below, with all text roles in a near-white at
    // low alpha.
    const QColor disabled(237, 237, 237, 90);
    palette.setColor(QPalette::Disabled, QPalette::Window, background());
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(40, 40, 40));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(46, 46, 48));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(10, 132, 255, 90));
    return palette;
}

} // namespace NodeScore

} // namespace Theme
