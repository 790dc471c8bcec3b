#pragma once

#include <QGroupBox>

class QLabel;
class QScrollArea;

// The 注意 box: what the program is for, the offer and the recommended resolution. The
// description fills the box from below its title down to the offer, in whatever face draws it:
// it is never cut, and scrolls only where it cannot fit.
class NoticeBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit NoticeBox(QWidget* parent = nullptr);

    QScrollArea* descriptionArea() const { return m_descriptionArea; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDescription();

    QScrollArea* m_descriptionArea;
    QLabel* m_offer;
    QLabel* m_resolution;
};
