/*
 * Shows the session's lessons as table rows and passes the buttons' actions to the session,
 * keeping no copy of the plan. A change there comes back through the planChanged signal, on which
 * showPlan() rebuilds the rows; the row number is the only link between a row and its lesson.
 * addShownLesson() and moveSelected() select a row after their session call and so count on the
 * rebuild having happened within it. showSelection() enables only the row actions that fit the
 * selected row.
 */
#include "studyplandialog.h"

#include "messagebox.h"
#include "objectnames.h"
#include "session/studyplan.h"
#include "session/studysession.h"
#include "tablecolumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using ObjectNames::named;

namespace
{

constexpr int titleColumn = 0;
constexpr int addressColumn = 1;
constexpr int stateColumn = 2;

QString stateCaption(StudyPlan::LessonState state)
{
    switch (state) {
    case StudyPlan::LessonState::NotStarted:
        return QStringLiteral("未开始");
    case StudyPlan::LessonState::Studying:
        return QStringLiteral("学习中");
    case StudyPlan::LessonState::Finished:
        return QStringLiteral("已学完");
    }
    // Reached only by a value not listed above; with no default case, compilers can warn when a
    // state is added without a caption.
    return {};
}

} // namespace

StudyPlanDialog::StudyPlanDialog(StudySession* session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_damage(named(new QLabel(this), ObjectNames::studyPlanDamage)),
      m_table(named(new QTableWidget(this), ObjectNames::studyPlanTable)),
      m_word(named(new QLabel(this), ObjectNames::studyPlanWord)),
      m_add(named(new QPushButton(QStringLiteral("加入当前课程"), this),
                  ObjectNames::addShownLesson)),
      m_up(named(new QPushButton(QStringLiteral("上移"), this), ObjectNames::moveLessonUp)),
      m_down(named(new QPushButton(QStringLiteral("下移"), this), ObjectNames::moveLessonDown)),
      m_remove(named(new QPushButton(QStringLiteral("移除"), this), ObjectNames::removeLesson)),
      m_start(
          named(new QPushButton(QStringLiteral("开始学习计划"), this), ObjectNames::startStudyPlan))
{
    setObjectName(QLatin1String(ObjectNames::studyPlanDialog));
    setWindowTitle(QStringLiteral("学习计划"));

    // Both quote lessons' titles and file names, which are shown as written, never as mark-up.
    for (QLabel* label : {m_damage, m_word}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    m_damage->setStyleSheet(QStringLiteral("color: #b00020"));
    m_table->setAccessibleName(windowTitle());
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("课程"), QStringLiteral("地址"), QStringLiteral("状态")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    // The address takes the width the other two columns leave; those are fitted to their contents
    // in showPlan().
    m_table->horizontalHeader()->setSectionResizeMode(addressColumn, QHeaderView::Stretch);

    // Enter closes the dialog; it never starts the plan or removes a lesson.
    auto* close = named(new QPushButton(QStringLiteral("关闭"), this), ObjectNames::closeStudyPlan);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_up, m_down, m_remove, m_start})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_damage);
    layout->addWidget(m_table);
    layout->addWidget(m_word);
    layout->addLayout(buttons);
    resize(820, 360);
    // Push buttons in a dialog are auto-default, so the one with focus takes Enter: being the
    // default is not enough, and the focus has to start here.
    close->setFocus();

    connect(m_add, &QPushButton::clicked, this, &StudyPlanDialog::addShownLesson);
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(m_remove, &QPushButton::clicked, this, &StudyPlanDialog::removeSelected);
    connect(m_start, &QPushButton::clicked, m_session, &StudySession::startPlan);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &StudyPlanDialog::showSelection);
    connect(m_session, &StudySession::planChanged, this, &StudyPlanDialog::showPlan);
    // This signal updates the start button alone; the rows and the selection are left as they are.
    connect(m_session, &StudySession::offersChanged, this,
            [this] { m_start->setEnabled(m_session->canStartPlan()); });
    showPlan();
}

// Rows are made anew at every change, the selection kept on the same row.
void StudyPlanDialog::showPlan()
{
    const QString damage = m_session->planDamage();
    m_damage->setVisible(!damage.isEmpty());
    m_damage->setText(QStringLiteral("学习计划文件已损坏，未读取，也未改动：%1\n%2")
                          .arg(damage, m_session->planFilePath()));
    // Read before the row count changes, because shrinking the table drops the selection of the
    // rows it loses.
    const int selected = selectedLesson();
    const QList<StudyPlan::Lesson> lessons = m_session->planLessons();
    m_table->setRowCount(int(lessons.size()));
    for (int row = 0; row < lessons.size(); ++row) {
        const StudyPlan::Lesson& lesson = lessons.at(row);
        // The table owns its items and deletes the one that setItem() replaces.
        m_table->setItem(row, titleColumn, new QTableWidgetItem(lesson.title));
        m_table->setItem(row, addressColumn, new QTableWidgetItem(lesson.address.toString()));
        auto* state = new QTableWidgetItem(stateCaption(lesson.state));
        state->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(row, stateColumn, state);
    }
    for (const int column : {titleColumn, stateColumn})
        TableColumns::fitToContents(m_table, column);
    // After a removal the same number names the following lesson: of rows 0 to 3, removing 1
    // leaves 1 selected, but removing 3 leaves three rows and no selection.
    if (selected >= 0 && selected < lessons.size())
        m_table->selectRow(selected);
    m_start->setEnabled(m_session->canStartPlan());
    // Selecting a row that is already selected emits no signal, yet a new row count may change
    // which moves are possible.
    showSelection();
}

// moveSelected() and removeSelected() do not check their row, so these button states keep it in
// range: with three rows and row 2 selected, 2 + 1 < 3 fails and moving down is off.
void StudyPlanDialog::showSelection()
{
    const int selected = selectedLesson();
    m_up->setEnabled(selected > 0);
    m_down->setEnabled(selected >= 0 && selected + 1 < m_table->rowCount());
    m_remove->setEnabled(selected >= 0);
}

// Single selection of whole rows gives at most one range, one row high; -1 means none.
int StudyPlanDialog::selectedLesson() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void StudyPlanDialog::addShownLesson()
{
    if (!mayReplaceDamagedFile())
        return;
    const QString refusal = m_session->addShownLessonToPlan();
    // An empty refusal means the lesson was appended, so the last lesson and the last row are the
    // new one.
    m_word->setText(refusal.isEmpty()
                        ? QStringLiteral("已加入：%1").arg(m_session->planLessons().last().title)
                        : refusal);
    if (refusal.isEmpty())
        m_table->selectRow(m_table->rowCount() - 1);
}

// The rebuild keeps the old row number selected, so the selection is then moved after the lesson:
// moving row 2 up puts the lesson at 1 and selects 1.
void StudyPlanDialog::moveSelected(int by)
{
    const int selected = selectedLesson();
    m_session->movePlanLesson(selected, selected + by);
    m_table->selectRow(selected + by);
}

void StudyPlanDialog::removeSelected()
{
    m_session->removePlanLesson(selectedLesson());
}

// The file may hold a plan the user wants back: it is written over only once the user agrees.
bool StudyPlanDialog::mayReplaceDamagedFile()
{
    const QString damage = m_session->planDamage();
    if (damage.isEmpty())
        return true;
    if (!MessageBox::confirm(this, windowTitle(),
                             QStringLiteral("学习计划文件已损坏：%1\n\n用新的学习计划替换它吗？"
                                            "替换后原文件的内容无法恢复。")
                                 .arg(damage),
                             QStringLiteral("替换")))
        return false;
    m_session->startPlanAfresh();
    return true;
}
