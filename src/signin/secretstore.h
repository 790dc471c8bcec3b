#pragma once

#include <QByteArray>

// Where the password key is kept when the desktop offers a place for secrets. Its calls may block
// for as long as the store takes to answer, or the user to unlock it, so they are made away from
// the window's thread; an implementation takes calls from any thread.
class SecretStore
{
public:
    struct Lookup {
        enum class Outcome {
            Found,
            NotFound, // the store answered that it holds no entry, or there is no store at all
            Failed,   // the store was there but gave no answer: the entry may well exist
        };
        Outcome outcome = Outcome::NotFound;
        QByteArray entry; // when found
    };

    virtual ~SecretStore() = default;

    virtual Lookup lookup() const = 0;
    // Stores the entry, replacing an older one; false when the store does not take it (no store,
    // a locked one whose unlocking the user declined).
    virtual bool store(const QByteArray& entry) const = 0;
};
