// Whether a link of the home page's fourth frame holds the study-courses text, the portal's
// sign that the user is signed in. Any failure (too few frames, a frame not loaded) answers false.
(function (marker) {
    try {
        const links = window.frames[3].document.getElementsByTagName("a");
        const n = links.length;
        let found = false;
        for (let i = 0; i < n; i++) {
            if (links[i].innerText.indexOf(marker) >= 0)
                found = true;
        }
        return found;
    } catch (e) {
        return false;
    }
})
