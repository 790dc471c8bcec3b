#include "noticebox.h"

#include "objectnames.h"
#include "placedlabel.h"
#include "songtifont.h"
#include "twipsrect.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace
{

const QString description =
    QStringLiteral("ombrix自动学习型浏览器（2016年市学校安全教育平台专版）"
                   "设计目的是为了让大家更快的完成学习任务。虽然只要点一次鼠标就可以完成学习任务，"
                   "但还是建议你认真学习！");

// The description's designed left edge and top; it is as wide as the offer below it.
constexpr float descriptionLeft = 240;
constexpr float descriptionTop = 240;
constexpr float descriptionWidth = 2415;
constexpr float offerTop = 2256;
constexpr int gap = 2;

using ObjectNames::named;

} // namespace

NoticeBox::NoticeBox(QWidget* parent)
    : QGroupBox(QStringLiteral("注意"), parent), m_descriptionArea(new QScrollArea(this))
{
    setObjectName(QLatin1String(ObjectNames::noticeBox));
    auto* text = named(new QLabel(description), ObjectNames::noticeText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionArea->setWidget(text);
    m_descriptionArea->setWidgetResizable(true);
    m_descriptionArea->setFrameShape(QFrame::NoFrame);
    m_descriptionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box shows through, as behind the labels below.
    m_descriptionArea->viewport()->setAutoFillBackground(false);
    text->setAutoFillBackground(false);

    m_offer = placedLabel(this, ObjectNames::offerText, QStringLiteral("欢迎免费定制远程培训软件"),
                          {240, offerTop, 2415, 255});
    QFont bold = songTiFont(9);
    bold.setBold(true);
    m_offer->setFont(bold);
    m_offer->setStyleSheet(QStringLiteral("color: red;"));
    m_resolution = placedLabel(this, ObjectNames::resolutionText,
                               QStringLiteral("建议分辨率：1440*900以上"), {240, 2880, 2175, 255});
    placeDescription();
}

// The title's height depends on the face and the style: the description starts below it. Where
// the face needs more room than designed, the offer moves down, up to the line below it; past
// that, the description scrolls.
void NoticeBox::placeDescription()
{
    const int top = std::max(TwipsRect::toPixels(descriptionTop), contentsRect().top());
    const int width = TwipsRect::toPixels(descriptionWidth);
    const int needed = m_descriptionArea->widget()->heightForWidth(width);
    const int lowestOffer = m_resolution->geometry().top() - gap - m_offer->height();
    const int offer = std::clamp(top + needed + gap, TwipsRect::toPixels(offerTop), lowestOffer);
    m_offer->move(m_offer->x(), offer);
    m_descriptionArea->setGeometry(TwipsRect::toPixels(descriptionLeft), top, width,
                                   offer - gap - top);
}

void NoticeBox::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeDescription();
}

void NoticeBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeDescription();
}
