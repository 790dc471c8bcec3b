#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class StudySession;

// The study plan: its lessons in order with their addresses and states, the lesson the study view
// shows to add, the selected one to move or remove, and the start. It follows the plan while it
// runs. A damaged plan file is shown with what is wrong with it, and replaced only when the user
// agrees.
class StudyPlanDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StudyPlanDialog(StudySession* session, QWidget* parent = nullptr);

private:
    void showPlan();
    void showSelection();
    int selectedLesson() const;
    void addShownLesson();
    void moveSelected(int by);
    void removeSelected();
    bool mayReplaceDamagedFile();

    StudySession* m_session;
    QLabel* m_damage;
    QTableWidget* m_table;
    QLabel* m_word;
    QPushButton* m_add;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_remove;
    QPushButton* m_start;
};
