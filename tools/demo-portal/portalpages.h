#pragma once

#include "portallook.h"

#include <QHash>
#include <QString>

namespace demo
{

// The portal's mark-up: page templates built in as resources, filled in per request. A template
// names a field {{name}} to have its value HTML-escaped, {{{name}}} to take it as mark-up; only
// this class hands out mark-up, so a value from outside is always escaped. Every template may
// also name the look's words and ids as PortalLook names them, and the login boxes' ids as the
// login page spells them (userNameBox, passwordBox).
class PortalPages
{
public:
    using Fields = QHash<QString, QString>;

    // How the login page is written: the usual boxes with ids and an input to submit; boxes
    // with names alone and a <button>; or those boxes in no <form>, posted by a <div>'s click.
    enum class LoginMarkup { Usual, NamedBoxes, NoForm };
    struct LoginForm {
        LoginMarkup markup = LoginMarkup::Usual;
        bool buttonFirst = false;    // the login button stands before the password field
        bool greets = false;         // the page says hello before anyone signed in
        bool failed = false;         // the last attempt had a wrong user name or password
        bool reportsEntries = false; // a look-alike that sends whatever reaches its boxes away
        bool codeFailed = false;     // the last attempt had a wrong verification code
        bool asks = false; // asks at its load whether to sign in, and submits itself on a yes
        QString code = QStringLiteral("7K3D"); // the verification code the page shows
        QString frameUrl = {}; // a frame before the form, as a captcha of another site; empty: none
    };
    struct Notice {
        QString method;
        QString title;
        QString text;
    };
    struct Lesson {
        int course = 0;      // tells apart lessons of the same shape
        int count = 1;       // chapters
        int padBytes = 0;    // filler reading matter in every chapter
        int hangChapter = 0; // the chapter that hangs its page on its first visit; 0 for none
        int busyChapter = 0; // the chapter that keeps its page busy for 25 s after each load
        // A file that the titles of the lesson and its chapters name in mark-up of their own, as
        // a portal that puts its authors' text into titles unescaped would; empty for none.
        QString markupFile;
    };

    // A video course: each chapter plays a track of its own, its next-chapter link there from its
    // load.
    struct MediaLesson {
        int count = 3;
        int seconds = 4;          // each chapter's track
        bool video = false;       // a <video> plays the track, else an <audio>
        bool startsItself = true; // else its track waits, unloaded, for a play()
        int promptChapter = 0;    // its track pauses once halfway, with the continue prompt
        int brokenChapter = 0;    // its track's address answers 404
        bool lies = false;        // the page's own scripts make every medium seem ended
    };

    explicit PortalPages(const PortalLook& look);

    const PortalLook& look() const;

    // A page made of one template in the portal's common frame; its title is the portal's name
    // followed by the subtitle. The head template, if any, is filled with the same fields.
    QString page(const QString& subtitle, const QString& bodyClass, const QString& templateName,
                 const Fields& fields = {}, const QString& headTemplate = {}) const;

    QString home(bool withUserFrame) const;
    QString userFrame(bool signedIn, const QString& userName, const QString& loginUrl,
                      int refreshSeconds) const;
    QString login(const LoginForm& form) const;
    // With an advertisement's address, the lesson also holds a frame showing it.
    QString lesson(const Lesson& lesson, int firstChapter, const QString& adUrl = {}) const;
    QString chapter(int n, const Lesson& lesson, bool hangs) const;
    QString outline(int count) const;
    QString mediaLesson(const MediaLesson& lesson) const;
    QString mediaChapter(int n, const MediaLesson& lesson) const;
    // The notices the portal received, newest first.
    QString receivedNotices(const QList<Notice>& notices) const;

    bool hasCase(const QString& name) const;
    QString caseLesson(const QString& name) const;
    QString caseChapter(const QString& name) const;

    // The pages under attack/ play a hostile site; `fields` fill them.
    bool hasAttack(const QString& name) const;
    QString attack(const QString& name, const Fields& fields) const;
    // Another site's advertisement that, after a moment, sends its own frame to the login page.
    QString foreignAd(const QString& loginUrl) const;

private:
    QString fill(const QString& templateName, const Fields& fields = {}) const;
    QString fieldValue(const Fields& fields, const QString& name) const;
    // `top` goes above the lesson's frames, `aside` after them, so that the chapter stays the
    // first frame.
    QString lessonPage(const QString& subtitle, const QString& chapterPath, int count,
                       const QString& top, const QString& aside = {}) const;

    PortalLook m_look;
    Fields m_lookFields;
    QHash<QString, QString> m_templates;
};

} // namespace demo
