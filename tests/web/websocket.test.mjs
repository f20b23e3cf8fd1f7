// The lab's WebSocket client against the frames of the protocol's own examples (RFC 6455,
// section 5.7), fed in every way a stream can cut them, and its own frames read back: lengths
// in bytes, in each of the three sizes a length takes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { EventEmitter } from "node:events";
import { WebSocket } from "./websocket.mjs";

// A stand-in for the TCP socket: what the client writes is kept, what the server sends is fed.
class Socket extends EventEmitter {
    written = [];
    write(bytes) {
        this.written.push(bytes);
    }
    end() {}
}

// A client on a socket, and the messages it has read so far.
function client() {
    const socket = new Socket();
    const webSocket = new WebSocket(socket, Buffer.alloc(0));
    const messages = [];
    webSocket.on("message", message => messages.push(message));
    return { socket, webSocket, messages };
}

// A frame that the client wrote, unmasked: [first byte, payload].
function unmasked(frame) {
    let length = frame[1] & 0x7f;
    let offset = 2;
    if (length === 126) {
        length = frame.readUInt16BE(2);
        offset = 4;
    } else if (length === 127) {
        length = Number(frame.readBigUInt64BE(2));
        offset = 10;
    }
    assert.ok(frame[1] & 0x80, "a client's frame is masked");
    const mask = frame.subarray(offset, offset + 4);
    const payload = Buffer.from(frame.subarray(offset + 4));
    assert.equal(payload.length, length);
    return [frame[0], Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]))];
}

const hello = [0x48, 0x65, 0x6c, 0x6c, 0x6f];
const serverFrames = [
    ["a text frame", [0x81, 0x05, ...hello], ["Hello"]],
    ["a masked text frame", [0x81, 0x85, 0x37, 0xfa, 0x21, 0x3d, 0x7f, 0x9f, 0x4d, 0x51, 0x58],
        ["Hello"]],
    ["a message in two fragments", [0x01, 0x03, 0x48, 0x65, 0x6c, 0x80, 0x02, 0x6c, 0x6f],
        ["Hello"]],
    ["a ping between the fragments of a message",
        [0x01, 0x03, 0x48, 0x65, 0x6c, 0x89, 0x05, ...hello, 0x80, 0x02, 0x6c, 0x6f], ["Hello"]],
    ["a 16-bit length", [0x81, 0x7e, 0x01, 0x00, ...Buffer.from("é".repeat(128))],
        ["é".repeat(128)]],
    ["a 64-bit length", [0x81, 0x7f, 0, 0, 0, 0, 0, 1, 0, 0, ...Buffer.alloc(65536, 0x61)],
        ["a".repeat(65536)]],
];

test("reads the protocol's example frames whole, byte by byte, and in two pieces", () => {
    for (const [name, frame, expected] of serverFrames) {
        const bytes = Buffer.from(frame);
        const pieces = [
            [bytes],
            bytes.length < 100 ? [...bytes].map(byte => Buffer.from([byte])) : [],
            [bytes.subarray(0, 3), bytes.subarray(3)],
        ];
        for (const chunks of pieces.filter(chunks => chunks.length > 0)) {
            const { socket, messages } = client();
            chunks.forEach(chunk => socket.emit("data", chunk));
            assert.deepEqual(messages, expected, `${name}, in ${chunks.length} pieces`);
        }
    }
});

test("answers a ping with a pong of its payload", () => {
    const { socket } = client();
    socket.emit("data", Buffer.from([0x89, 0x05, ...hello]));
    assert.equal(socket.written.length, 1);
    assert.deepEqual(unmasked(socket.written[0]), [0x8a, Buffer.from(hello)]);
});

test("sends a text's length in UTF-8 bytes, in each size a length takes", () => {
    // WebDriver's Escape, U+E00C, is one character and three bytes
    for (const text of ["", "\uE00C", "a".repeat(125), "\uE00C".repeat(42), "a".repeat(65535),
        "\uE00C".repeat(21846)]) {
        const { socket, webSocket } = client();
        webSocket.send(text);
        assert.deepEqual(unmasked(socket.written[0]), [0x81, Buffer.from(text, "utf8")],
            `${text.length} characters`);
    }
});

test("ends with an error when the server closes", () => {
    const { socket, webSocket } = client();
    let ended;
    webSocket.on("close", error => (ended = error));
    socket.emit("data", Buffer.from([0x88, 0x00]));
    assert.match(ended?.message ?? "", /closed the WebSocket connection/);
});
