// Reports that the top document asked to close its window, with the program's secret (see
// reportdocumentcomplete.js).
(function (secret) {
    const log = console.log.bind(console);
    window.addEventListener("ombrix-close-request", function () {
        log(secret + " window-closing");
    });
})
