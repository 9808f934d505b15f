// Loads exported models with three.js's own loaders in headless Chromium, one browser for all
// of them:
//   node load.js MODEL.glb|MODEL.dae|MODEL.obj...
// A model's side files (MTL library, textures) are fetched from its folder. Prints one JSON
// array, a record per model in the order given: { file, triangles, textures: [{ name, loaded,
// centre: [r, g, b] of its centre pixel }], failed: [addresses that did not load], error }.
// Exits with 1 when a model could not be loaded at all, 2 on bad usage or when the browser
// can't start.
'use strict';

const path = require('path');
const { exitWith, fileUrl, withPage } = require('./browser');

const TIMEOUT_MS = 90000;

async function main() {
    const models = process.argv.slice(2);
    if (models.length === 0) {
        console.error('usage: node load.js MODEL...');
        return 2;
    }
    const folders = models.map((model) => path.dirname(path.resolve(model)));
    return withPage('load.js', folders, {}, async (page, server, console_) => {
        page.setDefaultTimeout(TIMEOUT_MS);
        await page.goto(`http://127.0.0.1:${server.address().port}/loaders.html`);
        await page.waitForFunction(() => window.loadersReady);
        const records = [];
        for (let i = 0; i < models.length; ++i) {
            const record = { file: models[i] };
            try {
                Object.assign(record, await page.evaluate(
                    (url) => window.loadModel(url), fileUrl(server, i, models[i])));
            } catch (error) {
                record.error = error.message;
            }
            records.push(record);
        }
        console.log(JSON.stringify(records));
        if (records.some((record) => record.error)) {
            console.error(`load.js: browser console:\n${console_.join('\n')}`);
            return 1;
        }
        return 0;
    });
}

exitWith(main);
