// A page call that does nothing: what every call costs before it does any work.
(function () {
    return true;
})
