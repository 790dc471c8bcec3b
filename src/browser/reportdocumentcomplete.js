(function () {
    function report() {
        console.log("document-complete");
    }
    if (document.readyState === "complete")
        report();
    else
        window.addEventListener("load", report, { once: true });
})();
