#include "app/layoutrule.h"
#include "testenvironment.h"

Q_DECLARE_METATYPE(LayoutRule::Mode)

// The layout rule on the designed rectangles, without a window.
class TestLayoutRule : public QObject
{
    Q_OBJECT

private:
    static constexpr float designedOuterHeight = 9915 + 645; // client area plus title and menu

private slots:
    void appliesInOrder_data()
    {
        QTest::addColumn<LayoutRule::Mode>("mode");
        QTest::addColumn<float>("clientWidth");
        QTest::addColumn<float>("outerHeight");
        QTest::addColumn<TwipsRect>("view");
        QTest::addColumn<float>("panelLeft");

        const auto resize = LayoutRule::Mode::Resize;
        const auto activate = LayoutRule::Mode::Activate;
        const TwipsRect designedView{120, 120, 18135, 12255};
        QTest::newRow("designed size") << resize << 15120.f << designedOuterHeight
                                       << TwipsRect{120, 120, 12145, 9960} << 12275.f;
        QTest::newRow("designed size, activated") << activate << 15120.f << designedOuterHeight
                                                  << TwipsRect{120, 120, 12145, 9960} << 12275.f;
        QTest::newRow("just wide enough")
            << resize << 2975.f << 5000.f << TwipsRect{120, 120, 0, 4400} << 130.f;
        // Resize skips only the failing width; the height still follows, the panel moves to
        // the views' current width.
        QTest::newRow("too narrow, resized")
            << resize << 2974.f << 5000.f << TwipsRect{120, 120, 18135, 4400} << 18265.f;
        // Activation stops at the first failure: nothing moves.
        QTest::newRow("too narrow, activated")
            << activate << 2974.f << 5000.f << designedView << 18480.f;
        QTest::newRow("minimised, resized") << resize << 0.f << 0.f << designedView << 18265.f;
        QTest::newRow("minimised, activated") << activate << 0.f << 0.f << designedView << 18480.f;
        QTest::newRow("fractional twips") << resize << 20000.5f << 12000.25f
                                          << TwipsRect{120, 120, 17025.5f, 11400.25f} << 17155.5f;
    }

    void appliesInOrder()
    {
        QFETCH(LayoutRule::Mode, mode);
        QFETCH(float, clientWidth);
        QFETCH(float, outerHeight);
        QFETCH(TwipsRect, view);
        QFETCH(float, panelLeft);

        const FormLayout designed = FormLayout::designed();
        const FormLayout l = LayoutRule::apply(designed, clientWidth, outerHeight, mode);

        QCOMPARE(l.homeView, view);
        for (const TwipsRect& panel : {l.signInBox, l.noticeBox, l.studyButton})
            QCOMPARE(panel.left, panelLeft);
        // The panel keeps its designed top, width and height.
        QCOMPARE(l.signInBox.top, designed.signInBox.top);
        QCOMPARE(l.noticeBox.height, designed.noticeBox.height);
        QCOMPARE(l.studyButton.width, designed.studyButton.width);
        // A failed activation leaves views 2 and 3 where they were; otherwise they share view 1's
        // rectangle.
        const bool stopped = mode == LayoutRule::Mode::Activate && clientWidth < 2975;
        QCOMPARE(l.studyView, stopped ? designed.studyView : l.homeView);
        QCOMPARE(l.popupView, stopped ? designed.popupView : l.homeView);
    }

    // Minimising and restoring leaves every view on one rectangle that fills the window again.
    void minimiseAndRestore()
    {
        using Mode = LayoutRule::Mode;
        FormLayout l = FormLayout::designed();
        l = LayoutRule::apply(l, 15120, designedOuterHeight, Mode::Resize);
        const FormLayout shown = l;
        l = LayoutRule::apply(l, 0, 0, Mode::Resize);
        l = LayoutRule::apply(l, 0, 0, Mode::Activate);
        QCOMPARE(l.homeView, shown.homeView);
        l = LayoutRule::apply(l, 15120, designedOuterHeight, Mode::Resize);
        l = LayoutRule::apply(l, 15120, designedOuterHeight, Mode::Activate);
        QCOMPARE(l.homeView, shown.homeView);
        QCOMPARE(l.studyView, l.homeView);
        QCOMPARE(l.popupView, l.homeView);
        QCOMPARE(l.signInBox.left, shown.signInBox.left);
    }

    // The panel ends 70 twips inside the client area, 10 twips right of the views.
    void panelSitsBesideTheViews()
    {
        const FormLayout l =
            LayoutRule::apply(FormLayout::designed(), 15120, 10000, LayoutRule::Mode::Resize);
        const TwipsRect& view = l.homeView;
        QCOMPARE(l.signInBox.left - (view.left + view.width), 10.f);
        QCOMPARE(15120 - (l.signInBox.left + l.signInBox.width), 70.f);
    }
};

OMBRIX_TEST_MAIN(TestLayoutRule)
#include "tst_layoutrule.moc"
