// Draws the program's eleven images into the folder given as the first argument. Run by hand
// when the artwork changes (target quorvane_image_generator); the files it writes are kept
// under resources/images/ and embedded from there.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QtMath>

#include <cstdio>
#include <vector>

namespace {

// kCyan is used by Mark, Logo and About; kTeal and kInk are used only in About.
const QColor kInk(0x1d, 0x2b, 0x3a);
const QColor kCyan(0x22, 0xc7, 0xe8);
const QColor kTeal(0x10, 0x8f, 0xa8);

// Images with alpha start fully transparent unless a fill is given. Logo and Donate ask for an
// opaque RGB32 canvas with their own background fill.
QImage Canvas(int w, int h, bool alpha, QColor fill = Qt::transparent)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Called right after each QPainter is made, so every shape and every text is antialiased.
void Smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QLinearGradient Vertical(qreal top, qreal bottom, QColor a, QColor b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, QRectF r)
{
    // The fold is 32% of the width. For the sheet in NewProject (19 wide) that is 6.08 pixels cut
    // from the top-right corner.
    const qreal fold = r.width() * 0.32;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x6b, 0x7a, 0x8a), 1.2));
    p.setBrush(Vertical(r.top(), r.bottom(), Qt::white, QColor(0xe4, 0xea, 0xf0)));
    p.drawPath(sheet);
    // The corner triangle is drawn after the sheet so it lies over the cut edge, in a darker grey
    // that reads as folded paper.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xc9, 0xd3, 0xdc));
    p.drawPath(corner);
    p.setPen(QPen(QColor(0xa9, 0xb6, 0xc2), 1.4, Qt::SolidLine, Qt::RoundCap));
    // Up to four ruled lines start 3 pixels below the fold, 4 pixels apart, with every odd one
    // shortened by 4. A line is skipped when it would fall within 3 pixels of the bottom, so short
    // sheets get fewer lines.
    for (int i = 0; i < 4; ++i) {
        const qreal y = r.top() + fold + 3 + i * 4;
        if (y < r.bottom() - 3)
            p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - 3.5 - (i % 2) * 4, y));
    }
}

void Badge(QPainter& p, QPointF centre, qreal radius, QColor a, QColor b)
{
    // The gradient centre is moved a third of the radius up and left, and its radius is widened to
    // 1.6 times, which lights the badge from the top left. The outline uses a darker shade of the
    // edge colour.
    QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.6);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.setPen(QPen(b.darker(140), 1));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

QImage NewProject()
{
    QImage image = Canvas(32, 32, true);
    QPainter p(&image);
    Smooth(p);
    Sheet(p, QRectF(5.5, 2.5, 19, 26));
    // QColor(0x8be07a) is the packed RGB form of the same green pair that SaveSettings gives
    // channel by channel.
    Badge(p, QPointF(23, 23), 7.5, QColor(0x8be07a), QColor(0x2e9b3a));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The plus is two 7.6-pixel strokes centred on the badge at 23, 23.
    p.drawLine(QPointF(23, 19.2), QPointF(23, 26.8));
    p.drawLine(QPointF(19.2, 23), QPointF(26.8, 23));
    return image;
}

void Folder(QPainter& p, QRectF r)
{
    QPainterPath back;
    // The back panel carries the tab: a rounded top-left corner, a flat top to x + 10, then a
    // 3-pixel step down at x + 13 before running to the rounded top-right corner.
    back.moveTo(r.left(), r.top() + 3);
    back.quadTo(r.left(), r.top(), r.left() + 3, r.top());
    back.lineTo(r.left() + 10, r.top());
    back.lineTo(r.left() + 13, r.top() + 3);
    back.lineTo(r.right() - 2, r.top() + 3);
    back.quadTo(r.right(), r.top() + 3, r.right(), r.top() + 5);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setPen(QPen(QColor(0xb0, 0x7a, 0x10), 1));
    p.setBrush(Vertical(r.top(), r.bottom(), QColor(0xf6, 0xc3, 0x4a), QColor(0xd9, 0x96, 0x1c)));
    p.drawPath(back);
    // Drawn between the back and the front panels, so the sheet seems to stand inside the folder.
    Sheet(p, QRectF(r.left() + 4, r.top() + 5, r.width() - 9, r.height() - 6));
    QPainterPath front;
    // The front panel starts 11 below the top. Its top edge overhangs the right side by 2 while
    // its bottom stops 2 short, which gives the slant of an open folder.
    front.moveTo(r.left() + 4, r.top() + 11);
    front.lineTo(r.right() + 2, r.top() + 11);
    front.lineTo(r.right() - 2, r.bottom());
    front.lineTo(r.left(), r.bottom());
    front.closeSubpath();
    p.setPen(QPen(QColor(0xb0, 0x7a, 0x10), 1));
    p.setBrush(Vertical(r.top() + 11, r.bottom(), QColor(0xff, 0xdb, 0x73), QColor(0xf0, 0xad, 0x2c)));
    p.drawPath(front);
}

QImage LoadProject()
{
    QImage image = Canvas(32, 32, true);
    QPainter p(&image);
    Smooth(p);
    Folder(p, QRectF(2.5, 6.5, 26, 21));
    // An arrow coming out of the folder.
    QPainterPath arrow;
    // An upward arrow: the tip is at 22, 2 and the head is 14 wide down to y 9, then a 6-wide
    // shaft runs to y 15 and overlaps the folder's top.
    arrow.moveTo(22, 2);
    arrow.lineTo(29, 9);
    arrow.lineTo(25, 9);
    arrow.lineTo(25, 15);
    arrow.lineTo(19, 15);
    arrow.lineTo(19, 9);
    arrow.lineTo(15, 9);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x1c, 0x6f, 0xb8), 1));
    p.setBrush(Vertical(2, 15, QColor(0x7c, 0xc4, 0xff), QColor(0x2a, 0x84, 0xd6)));
    p.drawPath(arrow);
    return image;
}

void Floppy(QPainter& p, QRectF r, QColor body)
{
    QPainterPath shell;
    // The clipped top-right corner is 16% of the width; the other three corners are rounded with
    // quadratic curves 2 pixels across.
    const qreal cut = r.width() * 0.16;
    shell.moveTo(r.left() + 2, r.top());
    shell.lineTo(r.right() - cut, r.top());
    shell.lineTo(r.right(), r.top() + cut);
    shell.lineTo(r.right(), r.bottom() - 2);
    shell.quadTo(r.right(), r.bottom(), r.right() - 2, r.bottom());
    shell.lineTo(r.left() + 2, r.bottom());
    shell.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 2);
    shell.lineTo(r.left(), r.top() + 2);
    shell.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    p.setPen(QPen(body.darker(170), 1));
    p.setBrush(Vertical(r.top(), r.bottom(), body.lighter(130), body.darker(115)));
    p.drawPath(shell);
    // Shutter and label.
    const QRectF shutter(r.left() + r.width() * 0.25, r.top() + 0.5, r.width() * 0.48, r.height() * 0.32);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(shutter.top(), shutter.bottom(), QColor(0xe8, 0xec, 0xf0), QColor(0xa8, 0xb2, 0xbc)));
    p.drawRect(shutter);
    // The slot sits in the right part of the shutter, a fifth of its width wide, inset 2 from its
    // top and bottom.
    p.setBrush(body.darker(160));
    p.drawRect(QRectF(shutter.right() - shutter.width() * 0.34, shutter.top() + 2, shutter.width() * 0.2,
                      shutter.height() - 4));
    // The label covers the lower half with 16% margins at the sides, and the loop below rules two
    // lines at one and two thirds of its height.
    const QRectF label(r.left() + r.width() * 0.16, r.top() + r.height() * 0.5, r.width() * 0.68, r.height() * 0.44);
    p.setBrush(Qt::white);
    p.drawRoundedRect(label, 1.5, 1.5);
    p.setPen(QPen(QColor(0x9f, 0xb4, 0xc8), 1));
    for (int i = 1; i <= 2; ++i)
        p.drawLine(QPointF(label.left() + 2, label.top() + i * label.height() / 3),
                   QPointF(label.right() - 2, label.top() + i * label.height() / 3));
}

QImage SaveProject()
{
    QImage image = Canvas(32, 32, true);
    QPainter p(&image);
    Smooth(p);
    Floppy(p, QRectF(3.5, 3.5, 25, 25), QColor(0x2f, 0x6d, 0xc4));
    return image;
}

QImage Information()
{
    QImage image = Canvas(28, 28, true);
    QPainter p(&image);
    Smooth(p);
    Badge(p, QPointF(14, 14), 12.5, QColor(0x7f, 0xd2, 0xff), QColor(0x13, 0x62, 0xb5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // An "i" made of a dot and a rounded bar, both centred on x 14.
    p.drawEllipse(QPointF(14, 8.2), 2.1, 2.1);
    p.drawRoundedRect(QRectF(12.2, 11.5, 3.6, 10.5), 1.2, 1.2);
    return image;
}

QImage Filter()
{
    QImage image = Canvas(35, 35, true);
    QPainter p(&image);
    Smooth(p);
    QPainterPath funnel;
    funnel.moveTo(3.5, 5.5);
    funnel.lineTo(31.5, 5.5);
    funnel.lineTo(20.5, 18.5);
    funnel.lineTo(20.5, 29.5);
    funnel.lineTo(14.5, 32.5);
    funnel.lineTo(14.5, 18.5);
    funnel.closeSubpath();
    QLinearGradient g(3, 0, 32, 0);
    g.setColorAt(0, QColor(0x1a, 0x9c, 0xb8));
    g.setColorAt(0.5, QColor(0x6e, 0xe2, 0xf5));
    g.setColorAt(1, QColor(0x0e, 0x74, 0x8c));
    p.setPen(QPen(QColor(0x0a, 0x5a, 0x6e), 1.2));
    p.setBrush(g);
    p.drawPath(funnel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    // A translucent white ellipse across the funnel's rim serves as a highlight.
    p.drawEllipse(QRectF(5, 4, 25, 4));
    // Drops falling through.
    p.setBrush(QColor(0xff, 0x8a, 0x1f));
    // Three orange drops sit above the rim, at x 9, 17.5 and 26.
    p.drawEllipse(QPointF(9, 1.8 + 0.5), 1.8, 1.8);
    p.drawEllipse(QPointF(17.5, 2.2), 1.6, 1.6);
    p.drawEllipse(QPointF(26, 2.3), 1.8, 1.8);
    return image;
}

void Gear(QPainter& p, QPointF c, qreal outer, qreal inner, int teeth, QColor colour)
{
    QPainterPath gear;
    // Goes round the circle in 2 × teeth steps of π / teeth radians. Even steps draw a tooth top
    // at the outer radius, odd steps a gap at 78% of it, each spanning 90% of its step, so the
    // lines joining them form the tooth flanks. With 8 teeth, each step is 22.5 degrees.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : outer * 0.78;
        const qreal a0 = (i - 0.45) * M_PI / teeth;
        const qreal a1 = (i + 0.45) * M_PI / teeth;
        const QPointF p0 = c + QPointF(qCos(a0) * r, qSin(a0) * r);
        const QPointF p1 = c + QPointF(qCos(a1) * r, qSin(a1) * r);
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, inner, inner);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(Vertical(c.y() - outer, c.y() + outer, colour.lighter(140), colour.darker(110)));
    // The hole is subtracted from the path rather than painted over, so the centre stays
    // transparent.
    p.drawPath(gear.subtracted(hole));
}

QImage SaveSettings()
{
    QImage image = Canvas(28, 28, true);
    QPainter p(&image);
    Smooth(p);
    Gear(p, QPointF(12, 12), 11, 4, 8, QColor(0x8a, 0x96, 0xa3));
    Badge(p, QPointF(20.5, 20.5), 6.5, QColor(0x8b, 0xe0, 0x7a), QColor(0x2e, 0x9b, 0x3a));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(17.3, 20.7);
    tick.lineTo(19.7, 23.1);
    tick.lineTo(23.8, 18.2);
    p.drawPath(tick);
    return image;
}

QImage Quit(int size)
{
    QImage image = Canvas(size, size, true);
    QPainter p(&image);
    Smooth(p);
    // All drawing uses a 48-unit grid that is then scaled, so every icon size from IconFile gets
    // the same shape; at 16 pixels s is 1/3.
    const qreal s = size / 48.0;
    p.scale(s, s);
    Badge(p, QPointF(24, 24), 21.5, QColor(0xff, 0x7b, 0x6b), QColor(0xb3, 0x16, 0x12));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4.6, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. The ring starts at 120 degrees and runs 300
    // counter-clockwise, leaving a 60-degree gap at the top for the bar.
    p.drawArc(QRectF(12.5, 13.5, 23, 23), 120 * 16, 300 * 16);
    p.drawLine(QPointF(24, 9.5), QPointF(24, 23));
    return image;
}

// The Quorvane mark: a globe of threads with a document in front.
void Mark(QPainter& p, QPointF c, qreal r)
{
    p.setPen(QPen(kCyan, r * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    // The inner lines reuse kCyan at alpha 170 with a thinner pen.
    p.setPen(QPen(QColor(kCyan.red(), kCyan.green(), kCyan.blue(), 170), r * 0.06));
    // A narrow vertical ellipse and the horizontal line form a meridian and the equator; the two
    // arcs below are latitudes above and below the centre.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawArc(QRectF(c.x() - r * 0.93, c.y() - r * 0.9, r * 1.86, r * 0.9), 200 * 16, 140 * 16);
    p.drawArc(QRectF(c.x() - r * 0.93, c.y(), r * 1.86, r * 0.9), 20 * 16, 140 * 16);
    // The sheet sits right of centre over the globe and is drawn last, so it lies in front.
    Sheet(p, QRectF(c.x() + r * 0.2, c.y() - r * 0.1, r * 0.85, r * 1.1));
}

QImage Logo()
{
    QImage image = Canvas(216, 52, false, QColor(3, 0, 0));
    QPainter p(&image);
    Smooth(p);
    Mark(p, QPointF(25, 24), 19);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(31);
    font.setBold(true);
    // Letters are set at 96% of their normal spacing.
    font.setLetterSpacing(QFont::PercentageSpacing, 96);
    p.setFont(font);
    QLinearGradient g(0, 8, 0, 42);
    g.setColorAt(0, QColor(0xe9, 0xfb, 0xff));
    g.setColorAt(1, kCyan);
    p.setPen(QPen(QBrush(g), 1));
    // The title and the small line below share the area right of the mark, which takes up about
    // the first 45 pixels of the 216-pixel width.
    p.drawText(QRectF(54, 2, 162, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvane"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(9);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    p.setFont(small);
    p.setPen(QColor(0x8e, 0xa9, 0xb3));
    p.drawText(QRectF(56, 37, 160, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SITE TO DOCUMENTS"));
    return image;
}

QImage Donate()
{
    QImage image = Canvas(68, 28, false, QColor(0xef, 0xef, 0xef));
    QPainter p(&image);
    Smooth(p);
    p.setPen(QPen(QColor(0xc7, 0x8a, 0x00), 1));
    p.setBrush(Vertical(1, 27, QColor(0xff, 0xe0, 0x6b), QColor(0xf5, 0xa9, 0x00)));
    // A corner radius of 13.5 is half the height, so both ends are full semicircles.
    p.drawRoundedRect(QRectF(0.5, 0.5, 67, 27), 13.5, 13.5);
    QPainterPath heart;
    // Two cubic curves run from the bottom point at 12, 20 up to the notch at 12, 10 and back,
    // mirrored about x 12.
    heart.moveTo(12, 20);
    heart.cubicTo(3, 13.5, 6, 6, 12, 10);
    heart.cubicTo(18, 6, 21, 13.5, 12, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd6, 0x23, 0x3c));
    p.drawPath(heart);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x3a, 0x23, 0x00));
    p.drawText(QRectF(21, 0, 45, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Donate"));
    return image;
}

QImage About()
{
    QImage image = Canvas(350, 175, true);
    QPainter p(&image);
    Smooth(p);
    // A soft band with the mark; the lower right stays clear for the version text.
    QLinearGradient band(0, 0, 350, 0);
    band.setColorAt(0, QColor(0x0b, 0x1d, 0x2a));
    band.setColorAt(1, QColor(0x12, 0x4a, 0x5c));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    // The band is rounded on all four corners, and the rectangle from y 60 to 88 then squares off
    // its lower corners.
    p.drawRoundedRect(QRectF(0, 0, 350, 88), 10, 10);
    p.drawRect(QRectF(0, 60, 350, 28));
    Mark(p, QPointF(48, 44), 30);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xe9, 0xfb, 0xff));
    p.drawText(QRectF(96, 8, 250, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvane"));
    QFont tag(QStringLiteral("Liberation Sans"));
    tag.setPixelSize(12);
    p.setFont(tag);
    p.setPen(kCyan);
    p.drawText(QRectF(98, 56, 250, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Turns a web site into a folder of documents"));
    // Pages flowing from the band into documents.
    for (int i = 0; i < 4; ++i)
        Sheet(p, QRectF(22 + i * 36, 104 + (i % 2) * 6, 26, 34));
    p.setPen(QPen(kTeal, 2, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(20, 152), QPointF(170, 152));
    QFont note(QStringLiteral("Liberation Sans"));
    note.setPixelSize(11);
    note.setItalic(true);
    p.setFont(note);
    p.setPen(kInk);
    // The About window shows its version text at 285, 95 of this picture.
    p.drawText(QRectF(180, 94, 100, 17), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Version"));
    return image;
}

QImage Website()
{
    QImage image = Canvas(144, 11, true);
    QPainter p(&image);
    Smooth(p);
    Badge(p, QPointF(5.5, 5.5), 4.8, QColor(0x7f, 0xd2, 0xff), QColor(0x13, 0x62, 0xb5));
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(Qt::NoBrush);
    // A white meridian ellipse and equator line turn the badge into a small globe.
    p.drawEllipse(QPointF(5.5, 5.5), 2, 4.2);
    p.drawLine(QPointF(1, 5.5), QPointF(10, 5.5));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x13, 0x62, 0xb5));
    // The text box starts at y -1, one pixel above the image, so 10-pixel text centres in the
    // 11-pixel strip.
    p.drawText(QRectF(14, -1, 130, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Visit the Quorvane web site"));
    return image;
}

// --- the icon file: 48, 32, 24 and 16 pixels, each at 8 and 32 bits per pixel

void Put16(std::vector<unsigned char>& out, unsigned v)
{
    // Numbers are written little-endian, as the bitmap and icon headers store them; Put16(out,
    // 0x1234) writes 34 then 12.
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char>& out, unsigned v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<QRgb> Palette()
{
    std::vector<QRgb> palette;
    // 216 colours come from a 6 × 6 × 6 cube in steps of 51 (0 to 255). Then 40 greys from 0 to
    // 255 fill the table up to 256.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(qRgb(r * 51, g * 51, b * 51));
    while (palette.size() < 256) {
        const int grey = int(palette.size() - 216) * 255 / 39;
        palette.push_back(qRgb(grey, grey, grey));
    }
    return palette;
}

int Nearest(const std::vector<QRgb>& palette, QRgb c)
{
    // Picks the entry with the smallest squared RGB distance; on a tie the first entry wins, and
    // alpha is ignored.
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = qRed(palette[i]) - qRed(c), dg = qGreen(palette[i]) - qGreen(c),
                  db = qBlue(palette[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// BITMAPINFOHEADER, (palette), colour rows bottom-up, then the AND mask.
std::vector<unsigned char> IconBitmap(const QImage& source, int bits)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    std::vector<unsigned char> out;
    // A 40-byte BITMAPINFOHEADER. The height field is twice the size because the icon format
    // counts the colour rows and the AND mask rows together.
    Put32(out, 40);
    Put32(out, unsigned(size));
    Put32(out, unsigned(size * 2));
    Put16(out, 1);
    Put16(out, unsigned(bits));
    // Compression, image size and both resolutions are 0. The used-colours count that follows is
    // 256 only when a palette is written, and the important-colours count is 0.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, bits == 8 ? 256 : 0);
    Put32(out, 0);
    const std::vector<QRgb> palette = Palette();
    if (bits == 8)
        for (QRgb c : palette) {
            out.push_back(qBlue(c));
            out.push_back(qGreen(c));
            out.push_back(qRed(c));
            out.push_back(0);
        }
    // Rows are written bottom-up, each padded to a multiple of 4 bytes. The sizes used here are
    // all multiples of 4, so only another size would need padding.
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::size_t written = 0;
        for (int x = 0; x < size; ++x) {
            // Straight (not premultiplied) colour, as icon bitmaps hold it.
            const QRgb c = row[x];
            if (bits == 32) {
                out.push_back(qBlue(c));
                out.push_back(qGreen(c));
                out.push_back(qRed(c));
                out.push_back(qAlpha(c));
                written += 4;
            } else {
                // Pixels below half alpha take entry 0, which is black, and the mask written below
                // marks them transparent.
                out.push_back(qAlpha(c) < 128 ? 0 : Nearest(palette, c));
                written += 1;
            }
        }
        while (written % 4 != 0) {
            out.push_back(0);
            ++written;
        }
    }
    // Each mask row has one bit per pixel, padded to 32 bits: 4 bytes for sizes up to 32, and 8
    // bytes for 48.
    const int maskRow = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::vector<unsigned char> bitsRow(std::size_t(maskRow), 0);
        for (int x = 0; x < size; ++x)
            if (qAlpha(row[x]) < 128)
                bitsRow[std::size_t(x / 8)] |= 0x80 >> (x % 8);
        out.insert(out.end(), bitsRow.begin(), bitsRow.end());
    }
    return out;
}

std::vector<unsigned char> IconFile()
{
    std::vector<std::vector<unsigned char>> bodies;
    std::vector<std::pair<int, int>> entries;
    // Eight images: 48, 32, 24 and 16 pixels, each at 8 and at 32 bits, all drawn by Quit.
    for (int size : {48, 32, 24, 16})
        for (int bits : {8, 32}) {
            bodies.push_back(IconBitmap(Quit(size), bits));
            entries.emplace_back(size, bits);
        }
    std::vector<unsigned char> out;
    // The icon directory header: a reserved 0, type 1 for icons, then the image count.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, unsigned(entries.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: 6 + 16 × 8 = 134.
    unsigned offset = unsigned(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Width and height are single bytes, which holds sizes up to 255.
        out.push_back(unsigned(entries[i].first));
        out.push_back(unsigned(entries[i].first));
        out.push_back(0); // 256 colours or more
        out.push_back(0);
        Put16(out, 1);
        Put16(out, unsigned(entries[i].second));
        // Each entry gives its body's size and offset. The offsets are running totals in the same
        // order in which the bodies are appended after the loop.
        Put32(out, unsigned(bodies[i].size()));
        Put32(out, offset);
        offset += unsigned(bodies[i].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool Save(const QString& folder, const char* name, const QImage& image)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    // A failure is reported with the full path and returns false, which stops the chain in main.
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The QGuiApplication is created before the argument check, since QPainter's text drawing
    // needs one in place.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The && chain stops at the first Save that fails, so the later images are not written.
    bool ok = Save(folder, "new_project.png", NewProject()) && Save(folder, "load_project.png", LoadProject()) &&
              Save(folder, "save_project.png", SaveProject()) && Save(folder, "information.png", Information()) &&
              Save(folder, "filter.png", Filter()) && Save(folder, "save_settings.png", SaveSettings()) &&
              Save(folder, "logo.png", Logo()) && Save(folder, "donate.png", Donate()) &&
              Save(folder, "about.png", About()) && Save(folder, "website.png", Website());
    // The icon is written from the bytes IconFile builds, not saved through QImage.
    QFile icon(folder + QStringLiteral("/quit.ico"));
    const std::vector<unsigned char> bytes = IconFile();
    // A short write also counts as failure. Any failure gives exit status 1, and a missing folder
    // argument gives 2.
    ok = ok && icon.open(QIODevice::WriteOnly) &&
         icon.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
    return ok ? 0 : 1;
}
