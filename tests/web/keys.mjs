// The keys that the lab presses, as Input.dispatchKeyEvent describes them: the DOM's key and
// code, the Windows virtual key code that a page reads as keyCode, the text that a key types,
// and for a modifier its bit in the event's modifiers.
const named = {
    Escape: { code: "Escape", keyCode: 27 },
    Enter: { code: "Enter", keyCode: 13, text: "\r" },
    Space: { key: " ", code: "Space", keyCode: 32, text: " " },
    ArrowLeft: { code: "ArrowLeft", keyCode: 37 },
    ArrowUp: { code: "ArrowUp", keyCode: 38 },
    ArrowRight: { code: "ArrowRight", keyCode: 39 },
    ArrowDown: { code: "ArrowDown", keyCode: 40 },
    Shift: { code: "ShiftLeft", keyCode: 16, modifier: 8, location: 1 },
};

// A key by name ("Escape", "F1", "a", ...), as typed with Shift held or not.
export function keyDefinition(name, shifted = false) {
    if (named[name]) {
        return { key: name, ...named[name] };
    }
    const functionKey = /^F([1-9]|1[0-2])$/.exec(name);
    if (functionKey) {
        return { key: name, code: name, keyCode: 111 + Number(functionKey[1]) };
    }
    if (/^[a-z]$/i.test(name)) {
        const upper = name.toUpperCase();
        const key = shifted ? upper : name.toLowerCase();
        return { key, code: `Key${upper}`, keyCode: upper.charCodeAt(0), text: key };
    }
    throw new Error(`no such key: ${name}`);
}
