/*
 * These widgets turn mouse input into program events through DeliverWindowEvent and
 * DeliverGadgetEvent, and paint what the style leaves out: back colours, a self-drawn caption bar
 * and outline, wrapping captions and centred images. WindowSurface is the top-level widget. Once
 * it has a caption of its own, it keeps a child client widget inset by the outline and the bar.
 * Edges, CaptionBar and PlaceClient all work from the same outline width and caption height, so
 * PlaceClient runs after each caption change and each resize. The click-reporting widgets count a
 * click only when a left press and a left release both fall inside them, and keep the press state
 * between the two events.
 */
#include "platform/gui_widgets.h"

#include "platform/gui_internal.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

#include <algorithm>

namespace platform::gui_detail {
namespace {

// A window shown without the window manager's frame draws its own edges, in a mid grey that
// stands out both on the program's near-black windows and on a light desktop.
const QColor kOutline(128, 128, 128);

// Containers and windows paint their own back colour, so that it does not pass to the
// gadgets inside as a palette would.
void PaintBack(QWidget* widget, const QColor& back)
{
    // An invalid (default) colour paints nothing, so whatever lies behind the widget shows
    // through.
    if (back.isValid()) {
        QPainter painter(widget);
        painter.fillRect(widget->rect(), back);
    }
}

} // namespace

WindowSurface::WindowSurface(int number, QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), number_(number)
{
}

void WindowSurface::SetBack(const QColor& color)
{
    back_ = color;
    update();
}

void WindowSurface::SetOwnCaption(int height)
{
    caption_ = height;
    if (client_ == nullptr)
        client_ = new QWidget(this); // transparent: the surface's back colour shows through
    PlaceClient();
    update();
}

QMargins WindowSurface::Edges() const
{
    if (client_ == nullptr)
        return {};
    // For example, with an outline width of 1 and a caption of 18, the margins are (1, 19, 1, 1),
    // so a 200x100 surface has a 198x80 inner area.
    return QMargins(ToolOutlineWidth, ToolOutlineWidth + caption_, ToolOutlineWidth, ToolOutlineWidth);
}

QRect WindowSurface::CaptionBar() const
{
    if (client_ == nullptr)
        return {};
    return QRect(ToolOutlineWidth, ToolOutlineWidth, width() - 2 * ToolOutlineWidth, caption_);
}

void WindowSurface::PlaceClient()
{
    if (client_ == nullptr)
        return;
    const QRect inner = rect().marginsRemoved(Edges());
    // The max(0) keeps the size from going negative when the surface is smaller than its own
    // edges.
    client_->setGeometry(inner.x(), inner.y(), std::max(0, inner.width()), std::max(0, inner.height()));
}

void WindowSurface::closeEvent(QCloseEvent* event)
{
    // Set by AllowClose just before the program deletes the window; only then is Qt's close
    // accepted.
    if (closing_) {
        event->accept();
        return;
    }
    // The program decides what a close request means; the window stays.
    event->ignore();
    DeliverWindowEvent(EventKind::CloseWindow, number_);
}

void WindowSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then the client is fitted to the new size; no SizeWindow event
    // is sent while the window is being torn down.
    PlaceClient();
    if (!closing_)
        DeliverWindowEvent(EventKind::SizeWindow, number_);
}

void WindowSurface::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && CaptionBar().contains(at)) {
        // The window manager moves the window where it can; without one (a bare X server,
        // offscreen) the window follows the pointer itself.
        QWindow* native = windowHandle();
        // When startSystemMove is unavailable or refused, the pointer's offset from the window's
        // top-left is kept for mouseMoveEvent.
        if (native == nullptr || !native->startSystemMove())
            dragOffset_ = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    // Presses that a gadget did not take arrive here too; only the bare inner area counts.
    const QWidget* under = childAt(at);
    // Presses on the outline or caption are left out; under == client_ means the press fell on the
    // client widget's bare area and passed up from it.
    if (event->button() == Qt::LeftButton && rect().marginsRemoved(Edges()).contains(at) &&
        (under == nullptr || under == client_))
        DeliverWindowEvent(EventKind::LeftClick, number_);
    event->accept();
}

void WindowSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        dragOffset_.reset(); // a release that never arrived
    if (dragOffset_)
        move(event->globalPosition().toPoint() - *dragOffset_);
    event->accept();
}

void WindowSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragOffset_.reset();
    event->accept();
}

void WindowSurface::paintEvent(QPaintEvent* event)
{
    if (client_ == nullptr) {
        PaintBack(this, back_);
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The whole rect is filled with the outline grey, and the back colour is then drawn over all
    // but the outline strip. The bar uses the Active highlight colours, so it looks the same
    // whether or not the window has focus.
    painter.fillRect(rect(), kOutline);
    if (back_.isValid())
        painter.fillRect(rect().adjusted(ToolOutlineWidth, ToolOutlineWidth, -ToolOutlineWidth, -ToolOutlineWidth),
                         back_);
    const QRect bar = CaptionBar();
    painter.fillRect(bar, palette().color(QPalette::Active, QPalette::Highlight));
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // There are 4 px of padding on each side, hence the bar width minus 8 for eliding.
    painter.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, bar.width() - 8));
}

ContainerSurface::ContainerSurface(int gadget, QWidget* parent) : QFrame(parent), gadget_(gadget) {}

void ContainerSurface::SetBack(const QColor& color)
{
    back_ = color;
    update();
}

void ContainerSurface::mousePressEvent(QMouseEvent* event)
{
    // Only a press on the bare surface counts, not one on a child gadget.
    pressed_ = event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
    event->accept();
}

void ContainerSurface::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a counted press and then a left release inside the widget's own rect; pressed_
    // is cleared on every release.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Containers with number 0, such as tab pages, never report clicks.
    if (click && gadget_ != 0)
        DeliverGadgetEvent(gadget_);
}

void ContainerSurface::paintEvent(QPaintEvent* event)
{
    PaintBack(this, back_);
    if (frameShape() == QFrame::Box && frameShadow() == QFrame::Plain) {
        // A thin border in the frame grey, enabled or not: a plain frame takes the text colour,
        // black while enabled, which is lost on a near-black back colour.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        // Shrunk by one pixel so that the right and bottom lines fall inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    QFrame::paintEvent(event);
}

ClickLabel::ClickLabel(int gadget, QWidget* parent) : QLabel(parent), gadget_(gadget) {}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Unlike ContainerSurface, no check for a child under the pointer is made.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        DeliverGadgetEvent(gadget_);
}

PictureLabel::PictureLabel(int gadget, QWidget* parent) : ClickLabel(gadget, parent) {}

void PictureLabel::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn at the top-left and not scaled. QLabel's own painting is skipped, so no label text or
    // label pixmap is drawn.
    painter.drawPixmap(0, 0, picture_);
}

WrapButton::WrapButton(QWidget* parent) : QPushButton(parent) {}

void WrapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The caption is removed so that the style draws a bare button. The caption is then drawn with
    // wrapping inside the contents rect, moved by the style's pressed shift as a normal button's
    // text would be.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {}

void ImageButton::SetImage(const QImage& image)
{
    pixmap_ = QPixmap::fromImage(image);
    update();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // None turns off the default, flat and menu indicators in the bevel.
    option.features = QStyleOptionButton::None;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    if (pixmap_.isNull())
        return;
    QPixmap shown = pixmap_;
    if (!isEnabled())
        shown = style()->generatedIconPixmap(QIcon::Disabled, pixmap_, &option);
    // For example, a 16x16 image in a 40x30 button is drawn at (12,7), and at (13,8) while
    // pressed.
    QPoint at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    if (isDown())
        at += QPoint(1, 1);
    painter.drawPixmap(at, shown);
}

} // namespace platform::gui_detail
