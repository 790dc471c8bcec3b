#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// One key of ombrix.conf: what its value may be and the words for one that is not, the value used
// when the file lacks it or holds a wrong one, and where the settings dialog shows it. The
// settings table lists them all; reading and writing the file and the dialog's rows and checks
// all go by it.
struct SettingKey {
    // What a value may be. Each type has one wording for a wrong value, which the dialog shows
    // under the field and the start-up message repeats.
    enum class Type {
        Address,         // an http(s) address with a host and no user info (a QUrl)
        OptionalAddress, // the same, or empty for none; {placeholders} may stand in it (a QUrl)
        Minutes,         // more than 0 and at most `most`, with a decimal point (a double)
        WholeNumber,     // from `least` to `most` (an int)
        Switch,          // true or false, in any case (a bool)
        Text,            // one line of text, not empty, without the spaces around it (a QString)
        Choice,          // the name of one of `choices`, in any case (a QString, in lower case)
        ElementPlace,    // where an element of a page is: an id or name or a CSS selector (see
                         // elementfinder.js), of sound syntax (a QString)
        ButtonPlace,     // the same, or text:… for a button by its text
        ControlPlace,    // the same as a button, or empty for the lesson's usual controls
    };

    // One of the values a choice may take: its name in the file, and the dialog's words for it.
    struct Choice {
        const char* name;
        QString caption;
    };

    // Where the settings dialog shows the key.
    enum class Page {
        None, // only in the file, written by hand
        General,
        Portal, // the texts and places by which the program finds its way in the portal's pages
    };

    const char* name;
    Type type;
    QVariant fallback;
    int least = 0;
    int most = 0;
    // The dialog's caption, with its shortcut: a text box's label, or a check box's own text.
    QString label = {};
    Page page = Page::None;
    // The value may carry a private token: its text is never shown back, and a file that holds it
    // is made readable by its owner alone.
    bool isPrivate = false;
    // What the program does with a wrong value, for a key whose fallback is no value at all; a
    // key with one says that it is used instead.
    QString whenRejected = {};
    // What the dialog says beside the field, for a value whose meaning the label cannot hold.
    QString hint = {};
    // The key belongs to a portal description, which colleagues on one portal share: it says
    // nothing of the user.
    bool describesPortal = false;
    // What a choice may be, in the order the dialog offers them.
    QList<Choice> choices = {};

    // The value that text (typed, or as the file holds it) stands for; nullopt when it is wrong.
    std::optional<QVariant> valueFrom(const QString& text) const;
    // What is wrong with text, as the dialog says it under the field; empty when it is right.
    QString problemWith(const QString& text) const;
    // What is wrong with the text the file holds, naming the key and what is used instead; the
    // text itself is quoted unless the key is private. Empty when it is right.
    QString fileProblemWith(const QString& text) const;
    // The text that stands for a value: the dialog shows it, and "used instead" names it.
    QString textOf(const QVariant& value) const;
    // The value as the file holds it after '=', so that the file reads back the same value.
    QByteArray fileTextOf(const QVariant& value) const;

private:
    // The words of what is wrong with text, without a full stop; empty when it is right.
    QString wordsFor(const QString& text) const;
};
