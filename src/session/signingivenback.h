#pragma once

#include <QString>

// Why the sign-out watch gave signing in back to the user, with what the words for it name.
struct SignInGivenBack {
    enum class Reason {
        NeedsVerificationCode, // only the user can read the code off the login page
        TooManySignIns,        // `signIns` sign-ins again within `minutes` already
        NoEntries,             // nothing to sign in with
        TimedOut,              // the sign-in did not end within `seconds`
        Stopped,               // the user stopped it
        NotGreeted,            // the portal did not take the entries
        SignInRefused,         // `message`: the sign-in's own words, e.g. a moved login origin
    };

    Reason reason = Reason::NotGreeted;
    int minutes = 0;
    int signIns = 0;
    int seconds = 0;
    QString message;
};
