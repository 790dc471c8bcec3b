// The lesson's video and audio at one tick: every <video> and <audio> in the documents of the
// frames numbered in `frames` (from 1; 0: this page) and of the frames inside them that can be
// read. Each element is read through this world's own view of it, so a page that redefines the
// media getters in its world changes nothing here; what one tick must remember for the next is
// kept on that view too, which the page cannot see.
// A medium counts when it has a finite duration, or has a source whose duration is not known yet
// (its data is on its way, or waits for a play()); it is done when it has played in this document
// (the engine's played ranges say it did) and has ended or stands within a second of its end. A
// medium fails when it has an error, found no source it could play, had a play() refused, or has
// no data `loadBoundMs` after it was first seen.
// With `resume`, a medium that counts, is paused before its end and does not fail is played
// again, at the page's rate and from where it stands.
// Answers {reading: "read", media, done, failing, moved, playedSeconds, position, duration}
// (a duration not known yet is 0):
// how many media count and how many are done, whether one fails, whether any went forward since
// the last look and for how many seconds in all (forward jumps beyond the time passed do not
// count), and the position and duration of the first medium not done (else the last that
// counts). A lesson whose frame cannot be read answers {reading: "unreadable"}.
(function (frames, resume, loadBoundMs) {
    const now = Date.now();
    const documents = [];

    function gather(doc) {
        if (!doc || documents.indexOf(doc) >= 0)
            return;
        documents.push(doc);
        const inner = doc.defaultView ? doc.defaultView.frames : [];
        for (let i = 0; i < inner.length; i++) {
            try {
                gather(inner[i].document);
            } catch (e) {
                // Another origin's frame: nothing of it can be read.
            }
        }
    }

    try {
        for (const frame of frames)
            gather(frame === 0 ? document : window.frames[frame - 1].document);
    } catch (e) {
        return {reading: "unreadable"};
    }

    function hasFailed(medium) {
        if (medium.error || medium.networkState === HTMLMediaElement.NETWORK_NO_SOURCE ||
            medium.ombrixRefused)
            return true;
        if (medium.readyState !== HTMLMediaElement.HAVE_NOTHING)
            return false;
        if (!medium.ombrixFirstSeen)
            medium.ombrixFirstSeen = now;
        return medium.networkState !== HTMLMediaElement.NETWORK_EMPTY &&
               now - medium.ombrixFirstSeen > loadBoundMs;
    }

    function hasPlayed(medium) {
        const played = medium.played;
        for (let i = 0; i < played.length; i++) {
            if (played.end(i) > played.start(i))
                return true;
        }
        return false;
    }

    // How far the medium went forward since the last look (at the first, since its document
    // began), as far as playing can take it in the time passed; a seek forward is no playing.
    function forwardSeconds(medium, doc) {
        const position = medium.currentTime;
        const last = medium.ombrixLastLook ||
                     {position: 0, at: now - doc.defaultView.performance.now()};
        medium.ombrixLastLook = {position: position, at: now};
        if (position <= last.position)
            return 0;
        const playable = (now - last.at) / 1000 * Math.max(medium.playbackRate, 1) + 1;
        const moved = position - last.position;
        return moved <= playable ? moved : 0;
    }

    // A refusal comes later, as the promise's: it is kept for the next look.
    function playAgain(medium) {
        const refused = function (e) {
            medium.ombrixRefused = String(e && e.name);
        };
        try {
            const playing = medium.play();
            if (playing)
                playing.catch(refused);
        } catch (e) {
            refused(e);
        }
    }

    const answer = {reading: "read", media: 0, done: 0, failing: false, moved: false,
                    playedSeconds: 0, position: 0, duration: 0};
    let shown = null;
    for (const doc of documents) {
        let found;
        try {
            found = [...doc.getElementsByTagName("video"), ...doc.getElementsByTagName("audio")];
        } catch (e) {
            continue;
        }
        for (const medium of found) {
            const failed = hasFailed(medium);
            answer.failing = answer.failing || failed;
            const duration = medium.duration;
            const known = isFinite(duration) && duration > 0;
            const loading = isNaN(duration) && !failed &&
                            medium.networkState !== HTMLMediaElement.NETWORK_EMPTY;
            if (!known && !loading)
                continue;
            ++answer.media;
            const seconds = forwardSeconds(medium, doc);
            answer.playedSeconds += seconds;
            answer.moved = answer.moved || seconds > 0;
            const atEnd = medium.ended || duration - medium.currentTime <= 1;
            const done = atEnd && hasPlayed(medium);
            if (done)
                ++answer.done;
            else if (resume && !failed && medium.paused && !atEnd)
                playAgain(medium);
            if (!shown || (shown.done && !done))
                shown = {medium: medium, done: done};
        }
    }
    if (shown) {
        answer.position = shown.medium.currentTime;
        answer.duration = shown.medium.duration || 0;
    }
    return answer;
})
