// One pass over the login page in document order: inputs whose id is "UserName" or "PassWord"
// get the user name and password, an input named "randomCode" the verification code, and an
// input with the id "logbtn" is clicked when the walk reaches it. Whole, case-insensitive
// comparisons. Nothing is written unless this is a top-level document of the login page's origin,
// checked here, in the same run that writes, so no navigation can come in between. Answers
// "walked", "foreign" for a document of another origin, or "error" at the first failure.
(function (userName, password, code, loginOrigin) {
    try {
        if (window.top !== window || window.location.origin !== loginOrigin)
            return "foreign";
        const all = document.all;
        const n = all.length;
        for (let i = 0; i < n; i++) {
            if (all[i].tagName.toLowerCase() === "input") {
                if (all[i].id.toLowerCase() === "username")
                    all[i].value = userName;
                if (all[i].id.toLowerCase() === "password")
                    all[i].value = password;
                if (all[i].name.toLowerCase() === "randomcode")
                    all[i].value = code;
            }
            if (all[i].tagName.toLowerCase() === "input" && all[i].id.toLowerCase() === "logbtn")
                all[i].click();
        }
        return "walked";
    } catch (e) {
        return "error";
    }
})
