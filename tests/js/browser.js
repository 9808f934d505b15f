// What the browser tools share: headless Chromium with software WebGL, and a local web server
// for three.js's modules, the tools' pages and the folders of the files under test (modules
// and models need http, not file addresses).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.glb': 'model/gltf-binary',
    '.png': 'image/png',
};

// Chromium as the tests run it; `extraArgs` adds switches.
function launch(extraArgs = []) {
    return chromium.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
               '--ignore-gpu-blocklist', '--no-sandbox', '--disable-dev-shm-usage']
            .concat(extraArgs),
    });
}

// The file under `root` that `relative` names, or null when it leaves `root`.
function inside(root, relative) {
    const file = path.normalize(path.join(root, relative));
    return file.startsWith(root + path.sep) ? file : null;
}

// Serves /NAME.html (the pages beside this script), /three/... (the three package) and
// /files/I/... (the files of folders[I]) on a free port of 127.0.0.1; resolves to the server.
function serve(folders) {
    const threeRoot = path.join(__dirname, 'node_modules', 'three');
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        const name = decodeURIComponent(url.pathname);
        if (name === '/favicon.ico') {
            response.writeHead(204);
            response.end();
            return;
        }
        let file = null;
        const files = name.match(/^\/files\/(\d+)\/(.+)$/);
        if (/^\/[\w-]+\.html$/.test(name))
            file = path.join(__dirname, name);
        else if (name.startsWith('/three/'))
            file = inside(threeRoot, name.slice(7));
        else if (files && Number(files[1]) < folders.length)
            file = inside(path.resolve(folders[Number(files[1])]), files[2]);
        fs.readFile(file || '', (error, data) => {
            if (!file || error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
            });
            response.end(data);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => resolve(server));
    });
}

// The address of `file` under the server's /files/I/ for the folder it was given as folders[I].
function fileUrl(server, index, file) {
    return `http://127.0.0.1:${server.address().port}/files/${index}/` +
        encodeURIComponent(path.basename(file));
}

// Serves `folders` (see serve), starts the browser and opens a page of the given options, then
// resolves to what `use(page, server, console_)` resolves to; `console_` collects the page's
// console messages and errors. `tool` names the script in its messages. Resolves to 2 when the
// browser does not start, and to 1, with the console on stderr, when `use` throws.
async function withPage(tool, folders, pageOptions, use) {
    const server = await serve(folders);
    const console_ = [];
    let browser = null;
    try {
        try {
            browser = await launch();
        } catch (error) {
            console.error(`${tool}: the browser does not start: ${error.message}`);
            return 2;
        }
        const page = await browser.newPage(pageOptions);
        page.on('console', (message) => console_.push(`[${message.type()}] ${message.text()}`));
        page.on('pageerror', (error) => console_.push(`[pageerror] ${error.message}`));
        return await use(page, server, console_);
    } catch (error) {
        console.error(`${tool}: ${error.message}\nbrowser console:\n${console_.join('\n')}`);
        return 1;
    } finally {
        if (browser)
            await browser.close();
        server.close();
    }
}

// Runs the tool's async main and exits with the code it resolves to, or with 2 when it throws.
function exitWith(main) {
    main().then(
        (code) => process.exit(code),
        (error) => {
            console.error(String(error && error.stack ? error.stack : error));
            process.exit(2);
        });
}

module.exports = { exitWith, launch, fileUrl, withPage };
