// Reports that the top document asked to close its window, with the program's secret (see
// reportdocumentcomplete.js); once for each request, however often the program applies it to the
// document.
(function (secret) {
    const log = console.log.bind(console);
    if (window.ombrixReportsClose)
        return;
    window.ombrixReportsClose = true;
    window.addEventListener("ombrix-close-request", function () {
        log(secret + " window-closing");
    });
})
