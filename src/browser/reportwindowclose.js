(function () {
    // Bound now, before any page script could replace console.log.
    const report = console.log.bind(console, "window-closing");
    window.close = function () {
        report();
    };
})();
