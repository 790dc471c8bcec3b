#pragma once

#include <QHash>
#include <QString>

namespace demo
{

// The portal's mark-up: page templates built in as resources, filled in per request. Every
// value that comes from outside must reach a field already HTML-escaped.
class PortalPages
{
public:
    using Fields = QHash<QString, QString>;

    struct LoginForm {
        bool buttonFirst = false; // the login button stands before the password field
        bool greets = false;      // the page says hello before anyone signed in
        bool failed = false;      // the last attempt had a wrong user name or password
    };

    PortalPages();

    // A page made of one template in the portal's common frame (style, title, extra head); its
    // title is the portal's name followed by the subtitle.
    QString page(const QString& subtitle, const QString& bodyClass, const QString& templateName,
                 const Fields& fields = {}, const QString& head = {}) const;

    QString home(bool withUserFrame) const;
    QString userFrame(bool signedIn, const QString& userName, const QString& loginUrl,
                      int refreshSeconds) const;
    QString login(const LoginForm& form) const;
    QString lesson(const QString& chapterUrl, int count, const QString& topMarkup = {}) const;
    QString chapter(int n, int count, int padBytes) const;
    QString outline(int count) const;

    bool hasCase(const QString& name) const;
    QString caseLesson(const QString& name) const;
    QString caseChapter(const QString& name) const;

    static QString chapterPath(int n, int count, int padBytes);

private:
    QString fill(const QString& templateName, const Fields& fields) const;

    QHash<QString, QString> m_templates;
};

} // namespace demo
