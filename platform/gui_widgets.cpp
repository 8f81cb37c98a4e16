#include "platform/gui_widgets.h"

#include "platform/gui_internal.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform::gui_detail {
namespace {

// Containers and windows paint their own back colour, so that it does not pass to the
// gadgets inside as a palette would.
void PaintBack(QWidget* widget, const QColor& back)
{
    if (back.isValid()) {
        QPainter painter(widget);
        painter.fillRect(widget->rect(), back);
    }
}

} // namespace

WindowSurface::WindowSurface(int number, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), number_(number)
{
}

void WindowSurface::SetBack(const QColor& color)
{
    back_ = color;
    update();
}

void WindowSurface::closeEvent(QCloseEvent* event)
{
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
    if (!closing_)
        DeliverWindowEvent(EventKind::SizeWindow, number_);
}

void WindowSurface::mousePressEvent(QMouseEvent* event)
{
    // Presses that a gadget did not take arrive here too; only the bare surface counts.
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr)
        DeliverWindowEvent(EventKind::LeftClick, number_);
    event->accept();
}

void WindowSurface::paintEvent(QPaintEvent* event)
{
    PaintBack(this, back_);
    QWidget::paintEvent(event);
}

ContainerSurface::ContainerSurface(int gadget, QWidget* parent) : QFrame(parent), gadget_(gadget) {}

void ContainerSurface::SetBack(const QColor& color)
{
    back_ = color;
    update();
}

void ContainerSurface::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
    event->accept();
}

void ContainerSurface::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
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
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    QFrame::paintEvent(event);
}

ClickLabel::ClickLabel(int gadget, QWidget* parent) : QLabel(parent), gadget_(gadget) {}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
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
    painter.drawPixmap(0, 0, picture_);
}

WrapButton::WrapButton(QWidget* parent) : QPushButton(parent) {}

void WrapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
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
    QPoint at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    if (isDown())
        at += QPoint(1, 1);
    painter.drawPixmap(at, shown);
}

} // namespace platform::gui_detail
