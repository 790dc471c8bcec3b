#pragma once

class QWebEngineLoadingInfo;

// Why a load failed, as data: the layers above word it for the user. A default one is no failure.
struct LoadFailure {
    enum class Kind {
        None,          // the document loaded
        Network,       // the engine's network error `code`
        HostNotFound,  // the name did not resolve
        Certificate,   // the connection's certificate was refused
        HttpStatus,    // the server answered the HTTP error status `code`
        FrameFailed,   // a frame's document could not be loaded, the engine tells no more
        NoAnswer,      // no answer within the bound
        KeepsCrashing, // the page's process ended again and again
    };

    Kind kind = Kind::None;
    int code = 0;

    // Why the engine could not load a top document, as its error tells.
    static LoadFailure of(const QWebEngineLoadingInfo& loading);
    // The load was cut short, by the page itself or by a navigation it refused, or left for
    // another: no failure of the portal, and the document shown, if any, is the page.
    static bool wasAborted(const QWebEngineLoadingInfo& loading);

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const LoadFailure&) const = default;
};
