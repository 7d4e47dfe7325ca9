// The viewer page in a real browser: headless chromium, driven by puppeteer-core,
// opens a page cptview wrote, steps to given calls and checks that the display
// canvas shows what `cptdraw --pbm` draws after the same calls, then clicks
// pixels and checks the calls listed against `cptdraw --why`. With --dos, the
// page is cptdos --view's of a DOS program, checked against the recording of
// the same run (one script line a call), which replays to the same display.
// usage: node viewer_test.cjs CPTVIEW CPTDRAW SCRIPT NODE_MODULES [SCREENSHOT.png]
//        node viewer_test.cjs --dos CPTDOS CPTDRAW PROGRAM NODE_MODULES [ARGS...]
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const dos = process.argv[2] === "--dos";
const [maker, cptdraw, input, nodeModules, ...rest] = process.argv.slice(dos ? 3 : 2);
const screenshot = dos ? undefined : rest[0];
const puppeteer = require(path.resolve(nodeModules, "puppeteer-core"));
const WIDTH = 720, HEIGHT = 728, ROW_BYTES = 90;

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; return; }
  failures++;
  console.log("FAILED: " + what);
}

// The script's steps: the lines that are neither blank nor only a comment.
function stepLines(text) {
  const lines = text.split("\n");
  const steps = [];
  lines.forEach((line, i) => { if (line.replace(/#.*$/, "").trim() !== "") steps.push(i); });
  return { lines, steps };
}

function pbmBits(file) {
  const data = fs.readFileSync(file);
  const header = "P4\n720 728\n";
  if (data.subarray(0, header.length).toString() !== header) throw new Error(file + ": not the PBM cptdraw writes");
  return data.subarray(header.length);
}

async function canvasBits(page) {
  return Buffer.from(await page.evaluate(() => {
    const c = document.getElementById("display");
    const px = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const bits = new Array(c.width * c.height / 8).fill(0);
    for (let i = 0; i < c.width * c.height; i++) if (px[i * 4] > 127) bits[i >> 3] |= 0x80 >> (i & 7);
    return bits;
  }));
}

async function position(page) { return Number(await page.$eval("#goto", e => e.value)); }

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cptview-test-"));
  const page_file = path.join(dir, "run.html");
  let script = input;
  if (dos) {
    script = path.join(dir, "recorded.cpt");
    execFileSync(maker, ["--write-dir", dir, "--view", page_file, "--record", script, input, ...rest],
                 { stdio: ["ignore", "ignore", "inherit"] });
  } else {
    execFileSync(maker, [script, page_file]);
  }
  const { lines, steps } = stepLines(fs.readFileSync(script, "utf8"));
  // How the page names call k: by its script line, or for a DOS program by its number.
  const where = k => dos ? "call " + k : "line " + (steps[k - 1] + 1);
  const n = steps.length;
  // Until a DOS program opens the display, its memory is the character screen,
  // which a recording of the driver's calls does not carry: the canvas is
  // checked against cptdraw from the call that opens it on.
  const opened = dos ? steps.findIndex(s => lines[s].startsWith("open_display")) + 1 : 0;

  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + path.join(dir, "profile"),
                "--window-size=1400,820"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CPT_CHROMIUM || "/usr/bin/chromium",
    ignoreDefaultArgs: true, args, pipe: true,
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 820 });
    // Nothing but the page itself may be loaded: it must work with no network.
    const requests = [];
    page.on("request", r => requests.push(r.url()));
    await page.goto("file://" + page_file);
    await page.waitForSelector("body[data-ready=yes]", { timeout: 20000 });
    check(requests.every(u => u.startsWith("file://")), "the page fetched " + requests.join(", "));
    check(await position(page) === n, "the page opens after the last call, at " + n);

    // Step to a few calls with the slider, and one each way with the buttons.
    const targets = [0, 1, Math.floor(n / 2), n - 1, n];
    for (const k of targets) {
      await page.$eval("#slider", (e, v) => { e.value = v; e.dispatchEvent(new Event("input")); }, k);
      const shown = await canvasBits(page);
      const cut = path.join(dir, "cut.cpt"), pbm = path.join(dir, "cut.pbm");
      const kept = k === 0 ? [] : lines.slice(0, steps[k - 1] + 1);
      fs.writeFileSync(cut, kept.join("\n") + "\n");
      execFileSync(cptdraw, ["--pbm", pbm, cut], { stdio: ["ignore", "ignore", "inherit"] });
      if (k >= opened)
        check(Buffer.compare(shown, pbmBits(pbm)) === 0, "after call " + k + " the canvas differs from cptdraw --pbm");
      if (k > 0) {
        const shownWhere = await page.$eval("#where", e => e.textContent);
        check(shownWhere === "call " + k + ", " + where(k), "call " + k + " is shown as '" + shownWhere + "'");
      }
    }
    await page.click("#prev");
    check(await position(page) === n - 1, "previous steps back one call");
    const before = await canvasBits(page);
    await page.click("#next");
    await page.click("#prev");
    check(Buffer.compare(before, await canvasBits(page)) === 0, "next then previous gives the same display");

    // Click pixels at 1:1 and zoomed, and read the calls the page lists.
    const lit = pbmBits(path.join(dir, "cut.pbm"));
    let probes = [];
    for (let off = 0; off < lit.length && probes.length < 2; off += 997) if (lit[off]) {
      const bit = Math.clz32(lit[off]) - 24;
      probes.push({ x: (off % ROW_BYTES) * 8 + bit, y: Math.floor(off / ROW_BYTES) });
    }
    probes.push({ x: WIDTH - 1, y: HEIGHT - 1 });
    let listedAny = false;
    for (const [zoom, p] of [[1, probes[0]], [4, probes[1] || probes[0]], [1, probes[probes.length - 1]]]) {
      await page.select("#zoom", String(zoom));
      await page.$eval("#screen", (e, p) => { e.scrollLeft = p.x * p.zoom - 200; e.scrollTop = p.y * p.zoom - 200; },
                       { ...p, zoom });
      const b = await (await page.$("#display")).boundingBox();
      await page.mouse.click(b.x + (p.x + 0.5) * zoom, b.y + (p.y + 0.5) * zoom);
      const listed = await page.$$eval("#why li", items => items.map(li => li.textContent));
      const why = execFileSync(cptdraw, ["--why", p.x + "," + p.y, script]).toString().split("\n")
        .filter(l => l.startsWith("why ") && !l.includes(": final ") && !l.includes(" no call changed it"))
        .map(l => l.slice(l.indexOf(": ") + 2))
        .map(l => dos ? l.replace(/^line (\d+)/, "call $1") : l);
      const shown = listed.map(t => t.slice(t.indexOf(", ") + 2));
      listedAny = listedAny || shown.length > 0;
      check(JSON.stringify(shown) === JSON.stringify(why),
            "pixel (" + p.x + "," + p.y + ") at zoom " + zoom + ": the page lists " + JSON.stringify(shown) +
            ", cptdraw --why " + JSON.stringify(why));
      const heading = await page.$eval("#pixel", e => e.textContent);
      check(heading.startsWith("pixel (" + p.x + "," + p.y + ")"), "the clicked pixel is named: " + heading);
    }
    check(listedAny, "some clicked pixel was changed by a call");
    // A listed call takes the slider there.
    const first = await page.$("#why li");
    if (first) {
      await page.select("#zoom", "1");
      await first.click();
      const text = await page.$eval("#why li", e => e.textContent);
      check(await position(page) === Number(text.match(/^call (\d+)/)[1]), "a listed call is stepped to when clicked");
    }
    // Zooming keeps the clicked pixel, marked, and the current call's change in view.
    await page.select("#zoom", "1");
    const q = probes[0];
    const box = await (await page.$("#display")).boundingBox();
    await page.mouse.click(box.x + q.x + 0.5, box.y + q.y + 0.5);
    await page.select("#zoom", "16");
    check(await page.evaluate(() => {
      const s = document.getElementById("screen"), r = s.getBoundingClientRect();
      const c = document.getElementById("clicked").getBoundingClientRect();
      return c.width >= 16 && c.left >= r.left && c.top >= r.top && c.right <= r.left + s.clientWidth &&
             c.bottom <= r.top + s.clientHeight;
    }), "at zoom 16 the clicked pixel is marked and in view");
    const fresh = await browser.newPage();
    await fresh.setViewport({ width: 800, height: 600 });
    await fresh.goto("file://" + page_file);
    await fresh.waitForSelector("body[data-ready=yes]", { timeout: 20000 });
    check(await fresh.evaluate(() => {
      const h = document.querySelector("header"), r = h.getBoundingClientRect();
      return h.scrollWidth <= h.clientWidth &&
             [...h.children].every(e => { const b = e.getBoundingClientRect(); return b.right <= 800 && b.top >= r.top && b.bottom <= r.bottom; });
    }), "the header fits an 800 x 600 window in one row");
    for (let k = 0; k < 50 && (await fresh.$eval("#changes", e => e.textContent)).startsWith("no "); k++) await fresh.click("#prev");
    await fresh.select("#zoom", "16");
    check(await fresh.evaluate(() => {
      const s = document.getElementById("screen"), m = document.getElementById("changed");
      const px = m.getContext("2d").getImageData(0, 0, m.width, m.height).data;
      for (let i = 0; i < m.width * m.height; i++) {
        if (!px[i * 4 + 3]) continue;
        const x = (i % m.width) * 16, y = Math.floor(i / m.width) * 16;
        if (x >= s.scrollLeft && x < s.scrollLeft + s.clientWidth && y >= s.scrollTop && y < s.scrollTop + s.clientHeight) return true;
      }
      return false;
    }), "at zoom 16 the current call's change is in view");
    await fresh.close();

    if (screenshot) {
      await page.select("#zoom", "1");
      await page.$eval("#slider", (e, v) => { e.value = v; e.dispatchEvent(new Event("input")); }, n);
      const p = probes[0];
      const b = await (await page.$("#display")).boundingBox();
      await page.mouse.click(b.x + p.x + 0.5, b.y + p.y + 0.5);
      await page.screenshot({ path: screenshot });
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(passes + " passed, " + failures + " failed");
  process.exit(failures ? 1 : 0);
}

main().catch(e => { console.log("FAILED: " + (e && e.stack || e)); console.log(passes + " passed, " + (failures + 1) + " failed"); process.exit(1); });
