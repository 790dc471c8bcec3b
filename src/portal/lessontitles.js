// The titles of the page (the lesson) and of its first frame's document (the chapter), as two
// strings; each is empty when it cannot be read (no frame, a frame of another origin).
(function() {
let lesson = "";
let chapter = "";
try {
    lesson = document.title;
} catch (e) {
}
try {
    chapter = window.frames[0].document.title;
} catch (e) {
}
return [ lesson, chapter ];
})
