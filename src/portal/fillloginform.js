// One pass over the login page in document order: inputs whose id is "UserName" or "PassWord"
// get the user name and password, an input named "randomCode" the verification code, and an
// input with the id "logbtn" is clicked when the walk reaches it. Whole, case-insensitive
// comparisons. Answers "walked", or "error" at the first failure.
(function (userName, password, code) {
    try {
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
